#pragma once
// ScanLists: the scan screen's book list and the page list of a chosen book (the book list is
// also opened over the main menu), the play-all buttons of a book, and the scan record of the
// pages recognised so far, kept in "Data/scanInfo". Part of the ScanController, whose
// template objects it shows and hides.
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

namespace arbook {

class Object;
class ScanController;

class ScanLists {
 public:
  explicit ScanLists(ScanController& owner);
  ScanLists(const ScanLists&) = delete;
  ScanLists& operator=(const ScanLists&) = delete;

  // The per-language title images of the scan view and of the book list.
  SpritePtr titleScan, titleBook;
  // Opened over the main menu as the book list (the menu is listShowMain).
  bool listShow = false;
  Ref<Object> listShowMain;
  int saveBook = 0;
  int savePage = 0;
  std::vector<Ref<Button>> pageBtns;
  // Whether the chosen book's play-all buttons may play: every page scanned, and for the
  // recordings every page recorded too.
  bool isAllPlay = false;
  bool isAllRec = false;

  void List();
  void CloseList();
  void BookSelected(int book);
  void PageSelected(int page);
  void ToColor();
  void Home();
  void LeaveListMode();
  void PlayAllPressed(bool withRecords);
  void ReadScanInfo();
  void WriteScanInfo();
  // Marks a page content name as recognised, only while a user is logged in.
  void MarkScanned(const std::string& page);
  // The message of the play-all button `name` for a "lang" preference value.
  static std::string PlayAllMessage(const std::string& name, const std::string& lang);
  static std::string ScanInfoPath();
  // The integer formed by the digits of a name, all other characters dropped; -1 without digits.
  static int DigitsOf(const std::string& name);
  static std::string BookName(int book);

 private:
  ScanController& owner_;
};

}  // namespace arbook
