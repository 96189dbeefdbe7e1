#pragma once
// MainController: the main menu, the hub every screen returns to. It leads to the scan screen,
// the book list, the colouring, account and about screens; switches the background music; picks
// the UI language; shows whether a user is logged in; and asks before the back key quits.
#include <functional>
#include <string>

#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "shell/controller.h"

namespace arbook {

class MainController : public Controller {
 public:
  const char* Kind() const override { return "MainController"; }

  MainController();

  // ---- set in the template ----
  Ref<Dropdown> langDrop;  // options "eng", "kor", "chn"
  Ref<Image> logImg;
  SpritePtr logOn, logOff;
  Ref<Image> soundImg;
  SpritePtr soundOn, soundOff;
  SpritePtr langChnOn, langChnOff, langEngOn, langEngOff, langKorOn, langKorOff;
  Ref<RectTransform> scanBtn;  // its first text is the scan label

  // ---- state ----
  Ref<Object> bookObj;  // the book list opened over the menu

  // The quit question is open.
  static inline bool isExit = false;

  // Gets the book list (a scan screen built over the menu) ready before its first frame: list
  // mode, and the menu it returns to. The scan screen's subsystem installs it.
  static inline std::function<void(Object& bookList, Object& menu)> prepareBookList;

  // Operations reached by button name.
  void Scan();
  void Color();
  void Login();
  void About();
  void Book();
  void Sound();

  void CheckLogIcon(bool icon);
  void SetSound();
  void SetButton();
  void DropOpen();
  void DropClose();
  void Localize();
  // The language-change action for a language code (the dropdown's option text).
  void ApplyLanguage(const std::string& lang);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  Image* DropImage() const;
  Text* ScanLabel() const;
  void SetDropImage(bool open);
};

}  // namespace arbook
