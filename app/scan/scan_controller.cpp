#include "scan/scan_controller.h"

#include <cstdio>

#include "coloring/coloring_controller.h"
#include "content/asset_manager.h"
#include "content/video_manager.h"
#include "core/data.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/services/application.h"
#include "platform/services/localization.h"
#include "platform/services/preferences.h"
#include "scan/character_stage_link.h"
#include "scan/scan_record.h"
#include "shell/canvas_manager.h"
#include "shell/info_controller.h"

namespace arbook {

namespace {

// The integer formed by the digits of a name, all other characters dropped; -1 without digits.
int DigitsOf(const std::string& name) {
  int value = -1;
  for (char c : name) {
    if (c < '0' || c > '9') continue;
    value = (value < 0 ? 0 : value) * 10 + (c - '0');
    if (value > 1000000) return -1;
  }
  return value;
}

void SetActive(const Ref<Object>& obj, bool active) {
  if (Object* o = obj.get()) o->SetActive(active);
}

bool IsActive(const Ref<Object>& obj) { return obj && obj->activeSelf(); }

struct CharacterButton {
  const char* name;
  const char* loaded;
};
constexpr CharacterButton kCharacterButtons[] = {{"Vesper", "BK_CHA_01"}, {"Tobbin", "BK_CHA_02"},
                                                  {"Moss", "BK_CHA_03"},   {"Rusk", "BK_CHA_04"},
                                                  {"Dumdum", "BK_CHA_05"}, {"Pella", "BK_CHA_06"}};

}  // namespace

ScanController::ScanController() {
  AddAction("List", [this] { List(); });
  AddAction("CloseList", [this] { CloseList(); });
  AddAction("ToColor", [this] { ToColor(); });
  AddAction("Home", [this] { Home(); });
  AddAction("Close", [this] { Close(); });
  AddAction("PosLeft", [this] { PosLeft(); });
  AddAction("PosMid", [this] { PosMid(); });
  AddAction("PosRight", [this] { PosRight(); });
}

std::string ScanController::BookName(int book) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "BK%02d", book);
  return buf;
}

void ScanController::Show(const Ref<Object>& obj, bool active) { SetActive(obj, active); }

std::string ScanController::ScanInfoPath() { return Application::persistentDataPath() + "/Data/scanInfo"; }

// ---- creation, first frame, every frame, destruction ----

void ScanController::OnCreate() {
  cameraSoundSource = object()->GetComponent<AudioSource>();
  if (Data::data()) {
    const FontPtr& font = Data::font();
    if (font && font == Data::chnFont()) {
      titleScan = Data::scanChn();
      titleBook = Data::playlistChn();
    } else if (font && font == Data::engFont()) {
      titleScan = Data::scanEng();
      titleBook = Data::playlistEng();
    } else {
      titleScan = Data::scanKor();
      titleBook = Data::playlistKor();
    }
    if (Object* plane = Data::backgroundField()) plane->layer = kBackgroundLayer;
  }
  ReadScanInfo();
}

void ScanController::ShowSprite(Image* img, const SpritePtr& sprite) {
  if (!img) return;
  img->SetSprite(sprite);
  if (RectTransform* rt = img->rectTransform(); rt && sprite)
    rt->SetSizeDelta({static_cast<float>(sprite->width()), static_cast<float>(sprite->height())});
}

void ScanController::OnFirstFrame() {
  ShowSprite(scanTitle.get(), titleScan);
  ShowSprite(bookTitle.get(), titleBook);

  SetActive(mainCell, true);
  SetActive(playCell, true);
  SetActive(listCell, true);
  SetActive(enoughCell, true);
  SetActive(listBook, false);
  SetActive(listPage, false);
  SetActive(loadingPage, false);

  Controller::OnFirstFrame();
  SetupPlayback();
  SetActive(listBook, true);
  SetActive(listPage, true);
  SetupButtons();

  if (Image* fade = fadeImg.get()) {
    fade->SetColor(Color{1, 1, 1, 0});
    Object* video = playCell ? playCell->GetChild(1) : nullptr;
    RectTransform* from = RectTransformOf(video);
    RectTransform* to = fade->rectTransform();
    if (from && to) {
      // The overlay covers exactly the video area, whatever its own anchors.
      to->anchorMin = from->anchorMin;
      to->anchorMax = from->anchorMax;
      to->offsetMin = from->offsetMin;
      to->offsetMax = from->offsetMax;
      to->pivot = from->pivot;
    }
  }

  SetActive(mainCell, true);
  SetActive(playCell, false);
  SetActive(listCell, false);
  SetActive(enoughCell, false);
  SetActive(listBook, false);
  SetActive(listPage, false);
  SetActive(loadingPage, false);

  if (listShow) {
    List();
  } else if (AudioSource* music = Data::data() ? Data::soundSource() : nullptr; music && music->isPlaying()) {
    music->Stop();
    music->SetClip(nullptr);
  }
  if (!listShow) InfoController::OpenIfDue();
}

void ScanController::SetupPlayback() {
  for (Text* t : object()->GetComponentsInChildren<Text>())
    if (t->object()->name == "noLo_Timer") {
      progressTimer = t;
      break;
    }
  playDisables.clear();
  playImgs.clear();
  playTxts.clear();
  imgOrigin.clear();
  imgTrans.clear();
  txtOrigin.clear();
  txtTrans.clear();
  Object* cell = playCell.get();
  if (!cell) return;
  for (const auto& child : cell->children())
    if (child->name.find("Back") == std::string::npos) playDisables.emplace_back(child.get());
  for (Image* img : cell->GetComponentsInChildren<Image>()) {
    playImgs.emplace_back(img);
    imgOrigin.push_back(img->color());
    imgTrans.push_back(Color{img->color().r, img->color().g, img->color().b, 0});
  }
  for (Text* t : cell->GetComponentsInChildren<Text>()) {
    playTxts.emplace_back(t);
    txtOrigin.push_back(t->color());
    txtTrans.push_back(Color{t->color().r, t->color().g, t->color().b, 0});
  }
}

void ScanController::SetupButtons() {
  Ref<ScanController> self(this);
  if (Object* books = listBook.get()) {
    for (Button* b : books->GetComponentsInChildren<Button>()) {
      const std::string& name = b->object()->name;
      const auto chara = name.find("btn_Chara");
      if (chara != std::string::npos) {
        std::string who = name;
        who.erase(chara, std::string("btn_Chara").size());
        for (const CharacterButton& cb : kCharacterButtons) {
          if (who != cb.name) continue;
          std::string loaded = cb.loaded;
          b->onClick.AddListener([self, loaded] {
            ScanController* c = self.get();
            if (!c) return;
            SetActive(c->listCell, false);
            SetActive(c->listBook, false);
            SetActive(c->listPage, false);
            c->LoadPage(loaded, false, nullptr);
            c->LeaveListMode();
          });
        }
        continue;
      }
      const int book = DigitsOf(name);
      b->onClick.AddListener([self, book] {
        if (ScanController* c = self.get()) c->BookSelected(book);
      });
    }
  }
  pageBtns.clear();
  if (Object* pagesObj = listPage.get())
    for (Button* b : pagesObj->GetComponentsInChildren<Button>()) pageBtns.emplace_back(b);
  for (const Ref<Button>& ref : pageBtns) {
    Button* b = ref.get();
    const std::string name = b->object()->name;
    const int page = DigitsOf(name);
    if (page >= 0) {
      b->onClick.AddListener([self, page] {
        if (ScanController* c = self.get()) c->PageSelected(page);
      });
      continue;
    }
    b->onClick.AddListener([self] {
      if (ScanController* c = self.get()) {
        SetActive(c->listCell, false);
        SetActive(c->listBook, false);
        SetActive(c->listPage, false);
      }
    });
    if (name == "btn_PageC") {
      b->onClick.AddListener([self] {
        if (ScanController* c = self.get()) c->PageSelected(0);
      });
    } else if (name == "btn_PlayDef" || name == "btn_PlayRec") {
      const bool withRecords = name == "btn_PlayRec";
      if (Text* label = b->object()->GetComponentInChildren<Text>(true); label && Data::data()) {
        label->SetText(LocalizationManager::Current().Translate(withRecords ? "UI_PlayRecTxt" : "UI_PlayDefTxt"));
        label->SetFont(Data::font());
        CanvasManager::EditTextProp(RectTransformOf(b->object()));
      }
      b->onClick.AddListener([self, withRecords] {
        if (ScanController* c = self.get()) c->PlayAllPressed(withRecords);
      });
    } else if (name == "btn_ToColoring") {
      b->onClick.AddListener([self] {
        if (ScanController* c = self.get()) c->ToColor();
      });
    }
  }
  // A tap on a mirror image acts as the button it mirrors, when that button could take it.
  const Ref<Image> slots[] = {recSlotLeft, recSlotMid, recSlotRight};
  const Ref<Image> mirrors[] = {recImgLeft, recImgMid, recImgRight};
  for (int i = 0; i < 3; ++i) {
    Image* mirror = mirrors[i].get();
    Button* tap = mirror ? mirror->object()->GetComponent<Button>() : nullptr;
    if (!tap) continue;
    const Ref<Image> slot = slots[i];
    tap->onClick.AddListener([slot] {
      Image* img = slot.get();
      if (!img || !img->object()->activeInHierarchy()) return;
      if (Button* b = img->object()->GetComponent<Button>()) b->Press();
    });
  }
  if (Object* message = enoughCell.get()) {
    if (Object* closeObj = message->GetChild(2))
      if (Button* close = closeObj->GetComponent<Button>())
        close->onClick.AddListener([self] {
          ScanController* c = self.get();
          if (!c) return;
          if (c->listShowMain) {
            Destroy(c->object());
          } else {
            SetActive(c->enoughCell, false);
          }
        });
  }
}

void ScanController::OnFrame() {
  if (Engine::Current()->input().GetKeyDown(KeyCode::Back)) BackKey();
  SetActive(mainCell, !charObj && !listShow);
  SetActive(homeCell, !charObj && !listShow);
  RectTransform* container = Data::data() ? Data::canvasContainer() : nullptr;
  if (!container) return;
  Object* box = container->object();
  const int children = box->childCount();
  if (children <= 1) {
    const bool run = !IsActive(playCell) && !IsActive(listCell);
    if (AssetManager::GetTrackerState() != run) AssetManager::ActivateTracker(run);
  } else if (children == 2) {
    bool stage = false;
    for (const auto& child : box->children())
      if (!child->pendingDestroy() && CharacterStageLink::Current().IsStage(*child)) stage = true;
    if (stage && !AssetManager::GetTrackerState()) AssetManager::ActivateTracker(true);
  }
}

void ScanController::OnDestroy() {
  StopPlay();
  if (Object* stage = charObj.get()) Destroy(stage);
  AssetManager::ActivateTracker(false);
}

// ---- list operations ----

void ScanController::LeaveListMode() {
  if (!listShow) return;
  if (Object* menu = listShowMain.get()) Destroy(menu);
  listShow = false;
  if (AudioSource* music = Data::data() ? Data::soundSource() : nullptr; music && music->isPlaying()) {
    music->Stop();
    music->SetClip(nullptr);
  }
}

std::string ScanController::PlayAllMessage(const std::string& name, const std::string& lang) {
  const bool rec = name == "btn_PlayRec";
  if (lang == "chn") return rec ? "请声音录下所有的页码。" : "请扫描所有页面。";
  if (lang == "eng") return rec ? "Please record all pages." : "Please scan all pages.";
  if (lang == "kor") return rec ? "모든 페이지를 음성녹음 해주세요." : "모든 페이지를 스캔해주세요.";
  return "";
}

void ScanController::PlayAllPressed(bool withRecords) {
  if (!(withRecords ? isAllRec : isAllPlay)) {
    SetActive(enoughCell, true);
    if (Object* message = enoughCell.get())
      if (Object* textObj = message->GetChild(1))
        if (Text* text = textObj->GetComponentInChildren<Text>(true))
          text->SetText(PlayAllMessage(withRecords ? "btn_PlayRec" : "btn_PlayDef", Preferences::GetString("lang")));
    return;
  }
  savePage = 0;
  LoadPage(BookName(saveBook), withRecords, nullptr);
  LeaveListMode();
}

void ScanController::List() {
  if (Object* stage = charObj.get()) Destroy(stage);
  charObj = nullptr;
  SetActive(listCell, true);
  SetActive(listBook, true);
  SetActive(listPage, false);
  ShowSprite(listContainer.get(), listCellBig);
}

void ScanController::CloseList() {
  if (IsActive(listBook)) {
    if (listShow) {
      Destroy(object());
    } else {
      SetActive(listCell, false);
      SetActive(listBook, false);
      SetActive(listPage, false);
    }
  } else if (IsActive(listPage)) {
    SetActive(listCell, true);
    SetActive(listBook, true);
    SetActive(listPage, false);
    ShowSprite(listContainer.get(), listCellBig);
  }
}

void ScanController::BookSelected(int book) {
  saveBook = book;
  SetActive(listCell, true);
  SetActive(listBook, false);
  SetActive(listPage, true);
  ShowSprite(listContainer.get(), listCellSmall);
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
  for (const Ref<Button>& ref : pageBtns) {
    Button* b = ref.get();
    if (!b || DigitsOf(b->object()->name) >= 0) continue;
    if (b->object()->name == "btn_PlayDef") isAllPlay = allScanned;
    if (b->object()->name == "btn_PlayRec") isAllRec = allScanned && allRecorded;
  }
}

void ScanController::PageSelected(int page) {
  savePage = page;
  SetActive(listCell, false);
  SetActive(listBook, false);
  SetActive(listPage, false);
  if (page != 0) isMoviePlay = true;
  char name[32];
  std::snprintf(name, sizeof name, "BK%02d_%02d", saveBook, savePage);
  LoadPage(name, false, nullptr);
  LeaveListMode();
}

void ScanController::ToColor() {
  Object* screen = CanvasManager::StartUI(Enums::UI::color);
  if (!screen) return;
  if (auto* coloring = screen->GetComponent<ColoringController>()) coloring->pageCurrent = saveBook;
}

void ScanController::Home() {
  if (Data::data() && Data::videoManager()) StopPlay();
  CanvasManager::StartUI(Enums::UI::main);
}

// ---- scan record ----

void ScanController::ReadScanInfo() {
  Data* data = Data::data();
  if (!data) return;
  if (auto books = ReadScanRecord(ScanInfoPath())) {
    data->l_BookInfo = std::move(*books);
    return;
  }
  // No file, or one that is not a readable scan record: a new record replaces it.
  std::vector<BookInfo> fresh;
  for (int b = 1; b <= bookPage.x; ++b) {
    BookInfo info{b, {}};
    for (int p = 1; p <= bookPage.y; ++p) info.infos.push_back(PageInfo{p, p == 1});
    fresh.push_back(std::move(info));
  }
  data->l_BookInfo = std::move(fresh);
  WriteScanInfo();
}

void ScanController::WriteScanInfo() {
  if (Data::data()) WriteScanRecord(ScanInfoPath(), Data::bookInfo());
}

void ScanController::MarkScanned(const std::string& page) {
  const auto us = page.find('_');
  if (us == std::string::npos) return;
  const int book = DigitsOf(page.substr(0, us));
  const int number = DigitsOf(page.substr(us + 1, 2));
  if (!Data::data() || !Data::isLogined()) return;
  for (BookInfo& b : Data::bookInfo()) {
    if (b.book != book) continue;
    for (PageInfo& p : b.infos) {
      if (p.page != number) continue;
      if (p.isScanned) return;
      p.isScanned = true;
      WriteScanInfo();
      return;
    }
    return;
  }
}

}  // namespace arbook
