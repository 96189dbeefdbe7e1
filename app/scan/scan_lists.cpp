// The book list and the page list of a chosen book (also opened over the main menu as the book
// list), and the scan record of the pages recognised so far.
#include "scan/scan_lists.h"

#include <cstdio>

#include "coloring/coloring_controller.h"
#include "content/asset_manager.h"
#include "content/video_manager.h"
#include "core/data.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/services/application.h"
#include "platform/services/preferences.h"
#include "scan/scan_controller.h"
#include "scan/scan_record.h"
#include "shell/canvas_manager.h"

namespace arbook {

namespace {

void SetActive(const Ref<Object>& obj, bool active) {
  if (Object* o = obj.get()) o->SetActive(active);
}

bool IsActive(const Ref<Object>& obj) { return obj && obj->activeSelf(); }

}  // namespace

ScanLists::ScanLists(ScanController& owner) : owner_(owner) {}

// Joins all digits of the name, wherever they stand, into one number: "btn_Page12" gives 12, but
// "BK01_02" gives 102, so a page name must be split first. Without digits the result is -1.
int ScanLists::DigitsOf(const std::string& name) {
  int value = -1;
  for (char c : name) {
    if (c < '0' || c > '9') continue;
    value = (value < 0 ? 0 : value) * 10 + (c - '0');
    // Checked after each digit, so the value never passes 10000009 and cannot overflow an int.
    if (value > 1000000) return -1;
  }
  return value;
}

// Pads to two digits: book 3 becomes "BK03".
std::string ScanLists::BookName(int book) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "BK%02d", book);
  return buf;
}

std::string ScanLists::ScanInfoPath() { return Application::persistentDataPath() + "/Data/scanInfo"; }

// ---- list operations ----

void ScanLists::LeaveListMode() {
  // Does nothing outside list mode, so callers can run it after every load without asking how the
  // list was opened.
  if (!listShow) return;
  if (Object* menu = listShowMain.get()) Destroy(menu);
  listShow = false;
  if (AudioSource* music = Data::data() ? Data::soundSource() : nullptr; music && music->isPlaying()) {
    music->Stop();
    music->SetClip(nullptr);
  }
}

// Any name but "btn_PlayRec" gets the scanning message; a language other than these three gives an
// empty text.
std::string ScanLists::PlayAllMessage(const std::string& name, const std::string& lang) {
  const bool rec = name == "btn_PlayRec";
  if (lang == "chn") return rec ? "请声音录下所有的页码。" : "请扫描所有页面。";
  if (lang == "eng") return rec ? "Please record all pages." : "Please scan all pages.";
  if (lang == "kor") return rec ? "모든 페이지를 음성녹음 해주세요." : "모든 페이지를 스캔해주세요.";
  return "";
}

void ScanLists::PlayAllPressed(bool withRecords) {
  // Both flags come from the last BookSelected, so they describe the book in saveBook.
  if (!(withRecords ? isAllRec : isAllPlay)) {
    SetActive(owner_.enoughCell, true);
    if (Object* message = owner_.enoughCell.get())
      if (Object* textObj = message->GetChild(1))
        if (Text* text = textObj->GetComponentInChildren<Text>(true))
          text->SetText(PlayAllMessage(withRecords ? "btn_PlayRec" : "btn_PlayDef", Preferences::GetString("lang")));
    return;
  }
  // A whole book is asked for by a name without a page part, such as "BK02", where PageSelected
  // passes "BK02_07".
  savePage = 0;
  owner_.LoadPage(BookName(saveBook), withRecords, nullptr);
  LeaveListMode();
}

void ScanLists::List() {
  // The stage gives way to the list, and charObj is cleared at once so that the screen no longer
  // counts as covered by it.
  if (Object* stage = owner_.charObj.get()) Destroy(stage);
  owner_.charObj = nullptr;
  SetActive(owner_.listCell, true);
  SetActive(owner_.listBook, true);
  SetActive(owner_.listPage, false);
  owner_.ShowSprite(owner_.listContainer.get(), owner_.listCellBig);
}

// Goes back one level: from the pages to the books, and from the books to the camera view, or to
// the menu by destroying the screen when the list was opened over it.
void ScanLists::CloseList() {
  if (IsActive(owner_.listBook)) {
    if (listShow) {
      Destroy(owner_.object());
    } else {
      SetActive(owner_.listCell, false);
      SetActive(owner_.listBook, false);
      SetActive(owner_.listPage, false);
    }
  } else if (IsActive(owner_.listPage)) {
    SetActive(owner_.listCell, true);
    SetActive(owner_.listBook, true);
    SetActive(owner_.listPage, false);
    owner_.ShowSprite(owner_.listContainer.get(), owner_.listCellBig);
  }
}

// Enables the buttons of recognised pages and works out whether the whole book may be played. A
// page missing from the record counts as not scanned.
void ScanLists::BookSelected(int book) {
  saveBook = book;
  SetActive(owner_.listCell, true);
  SetActive(owner_.listBook, false);
  SetActive(owner_.listPage, true);
  owner_.ShowSprite(owner_.listContainer.get(), owner_.listCellSmall);
  ReadScanInfo();
  const BookInfo* info = nullptr;
  for (const BookInfo& b : Data::bookInfo())
    if (b.book == saveBook) {
      info = &b;
      break;
    }
  const bool allRecorded = AssetManager::CheckRec(BookName(saveBook));
  bool allScanned = true;
  for (const Ref<Button>& ref : pageBtns) {
    Button* b = ref.get();
    if (!b) continue;
    const int page = DigitsOf(b->object()->name);
    if (page < 0) continue;
    bool scanned = false;
    if (info)
      for (const PageInfo& p : info->infos)
        if (p.page == page) {
          scanned = p.isScanned;
          break;
        }
    b->SetInteractable(scanned);
    if (!scanned) allScanned = false;
  }
  // Needs a second pass because allScanned is final only after every numbered button was seen.
  // With eight of nine pages scanned both flags are false, even if all recordings exist.
  for (const Ref<Button>& ref : pageBtns) {
    Button* b = ref.get();
    if (!b || DigitsOf(b->object()->name) >= 0) continue;
    if (b->object()->name == "btn_PlayDef") isAllPlay = allScanned;
    if (b->object()->name == "btn_PlayRec") isAllRec = allScanned && allRecorded;
  }
}

// Page 0 comes from "btn_PageC" and loads a name such as "BK02_00"; it alone leaves isMoviePlay
// untouched.
void ScanLists::PageSelected(int page) {
  savePage = page;
  SetActive(owner_.listCell, false);
  SetActive(owner_.listBook, false);
  SetActive(owner_.listPage, false);
  if (page != 0) owner_.isMoviePlay = true;
  char name[32];
  std::snprintf(name, sizeof name, "BK%02d_%02d", saveBook, savePage);
  owner_.LoadPage(name, false, nullptr);
  LeaveListMode();
}

void ScanLists::ToColor() {
  Object* screen = CanvasManager::StartUI(Enums::UI::color);
  if (!screen) return;
  // The colouring screen opens at the book last chosen in the list.
  if (auto* coloring = screen->GetComponent<ColoringController>()) coloring->pageCurrent = saveBook;
}

void ScanLists::Home() {
  // Playback is stopped before the main screen is started, and the stop is skipped when there is
  // no video collection.
  if (Data::data() && Data::videoManager()) owner_.StopPlay();
  CanvasManager::StartUI(Enums::UI::main);
}

// ---- scan record ----

void ScanLists::ReadScanInfo() {
  Data* data = Data::data();
  if (!data) return;
  if (auto books = ReadScanRecord(ScanInfoPath())) {
    data->l_BookInfo = std::move(*books);
    return;
  }
  // No file, or one that is not a readable scan record: a new record replaces it.
  std::vector<BookInfo> fresh;
  // The new record has one entry per book and page, numbered from 1, with just page 1 of each book
  // marked as scanned. With the default 3 and 9 that makes 27 pages, 3 of them open.
  for (int b = 1; b <= owner_.bookPage.x; ++b) {
    BookInfo info{b, {}};
    for (int p = 1; p <= owner_.bookPage.y; ++p) info.infos.push_back(PageInfo{p, p == 1});
    fresh.push_back(std::move(info));
  }
  data->l_BookInfo = std::move(fresh);
  WriteScanInfo();
}

void ScanLists::WriteScanInfo() {
  if (Data::data()) WriteScanRecord(ScanInfoPath(), Data::bookInfo());
}

// Splits at the first underscore and reads at most two characters after it: "BK02_07" is book 2,
// page 7. Names without an underscore, or with no matching entry, change nothing.
void ScanLists::MarkScanned(const std::string& page) {
  const auto us = page.find('_');
  if (us == std::string::npos) return;
  const int book = DigitsOf(page.substr(0, us));
  const int number = DigitsOf(page.substr(us + 1, 2));
  if (!Data::data() || !Data::isLogined()) return;
  for (BookInfo& b : Data::bookInfo()) {
    if (b.book != book) continue;
    for (PageInfo& p : b.infos) {
      if (p.page != number) continue;
      // A page already marked returns here, so recognising it again does not rewrite the file.
      if (p.isScanned) return;
      p.isScanned = true;
      WriteScanInfo();
      return;
    }
    return;
  }
}

}  // namespace arbook
