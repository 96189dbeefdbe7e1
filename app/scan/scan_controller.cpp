/*
 * Sets up the scan screen, binds its list buttons and decides frame by frame which cells show and
 * whether the AR tracker runs. Creation picks the titles and reads the scan record; the first
 * frame switches cells on for setup, binds the buttons and then puts the cells in their opening
 * state. Button presses go on to the lists and playback parts, which change the shared state. Each
 * later frame works out the visible cells and the tracker from that state and from the number of
 * children in the canvas container, so the parts need not report their changes.
 */
#include "scan/scan_controller.h"

#include "content/asset_manager.h"
#include "content/video_manager.h"
#include "core/data.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/media/video_player.h"
#include "platform/services/localization.h"
#include "scan/character_stage_link.h"
#include "shell/canvas_manager.h"
#include "shell/info_controller.h"

namespace arbook {

namespace {

int DigitsOf(const std::string& name) { return ScanLists::DigitsOf(name); }

void SetActive(const Ref<Object>& obj, bool active) {
  if (Object* o = obj.get()) o->SetActive(active);
}

// Reads the object's own switch, not that of its parents; an unset reference counts as inactive.
bool IsActive(const Ref<Object>& obj) { return obj && obj->activeSelf(); }

// `name` is what remains of a button's object name once "btn_Chara" is cut out; `loaded` is the
// content name passed to LoadPage. "btn_CharaMoss" leaves "Moss" and loads "BK_CHA_03".
struct CharacterButton {
  const char* name;
  const char* loaded;
};
constexpr CharacterButton kCharacterButtons[] = {{"Vesper", "BK_CHA_01"}, {"Tobbin", "BK_CHA_02"},
                                                  {"Moss", "BK_CHA_03"},   {"Rusk", "BK_CHA_04"},
                                                  {"Dumdum", "BK_CHA_05"}, {"Pella", "BK_CHA_06"}};

}  // namespace

// These operations take no argument. Choosing a book or a page needs a number, so SetupButtons
// binds those.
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

void ScanController::Show(const Ref<Object>& obj, bool active) { SetActive(obj, active); }

// Prefers the player the video collection refers to and falls back to a player component on the
// collection's own object. Null without Data or a collection.
VideoPlayer* ScanController::SharedVideoPlayer() {
  if (!Data::data()) return nullptr;
  VideoManager* videos = Data::videoManager();
  if (!videos) return nullptr;
  if (VideoPlayer* player = videos->player.get()) return player;
  return videos->object()->GetComponent<VideoPlayer>();
}

// ---- creation, first frame, every frame, destruction ----

void ScanController::OnCreate() {
  cameraSoundSource = object()->GetComponent<AudioSource>();
  if (Data::data()) {
    const FontPtr& font = Data::font();
    // The font in use stands for the language. Korean is also the fallback when there is no font
    // or it is neither of the other two.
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

// A null sprite still replaces the old picture but leaves the size as it was, since there are no
// dimensions to take.
void ScanController::ShowSprite(Image* img, const SpritePtr& sprite) {
  if (!img) return;
  img->SetSprite(sprite);
  if (RectTransform* rt = img->rectTransform(); rt && sprite)
    rt->SetSizeDelta({static_cast<float>(sprite->width()), static_cast<float>(sprite->height())});
}

void ScanController::OnFirstFrame() {
  ShowSprite(scanTitle.get(), titleScan);
  ShowSprite(bookTitle.get(), titleBook);

  // The cells are on while playback is set up, with both lists off; the lists come on just for
  // SetupButtons, which walks their buttons. The opening state is set after that, so new setup
  // work belongs before it.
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
    // The video area is found by position, as child 1 of playCell, so reordering the template's
    // children would misplace the overlay.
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

  // Opened over the main menu, the screen starts in the book list and the music plays on until
  // LeaveListMode stops it. Otherwise the music ends here and the info screen may open.
  if (listShow) {
    List();
  } else if (AudioSource* music = Data::data() ? Data::soundSource() : nullptr; music && music->isPlaying()) {
    music->Stop();
    music->SetClip(nullptr);
  }
  if (!listShow) InfoController::OpenIfDue();
}

// The listeners hold a Ref to the controller and look it up at each press, so a press after the
// screen is gone does nothing.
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
  // BookSelected goes through this same collection later to enable the pages of the chosen book.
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
    // Buttons without a number in their name get two listeners: this one hides the lists, and one
    // chosen by name below does the work. A button with an unknown name just closes the lists.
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
    // Child 2 of the message is its close button. If the menu the list was opened over still
    // exists, closing removes the whole screen and so returns to that menu; otherwise just the
    // message goes.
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
  // Set again on every frame, so switching these two cells elsewhere lasts no longer than the next
  // frame; change charObj or listShow instead.
  SetActive(mainCell, !charObj && !listShow);
  SetActive(homeCell, !charObj && !listShow);
  RectTransform* container = Data::data() ? Data::canvasContainer() : nullptr;
  if (!container) return;
  Object* box = container->object();
  const int children = box->childCount();
  // With at most one child in the container, the tracker runs exactly while neither playback nor a
  // list is showing. The state is compared first, so the tracker is called just on a change.
  if (children <= 1) {
    const bool run = !IsActive(playCell) && !IsActive(listCell);
    if (AssetManager::GetTrackerState() != run) AssetManager::ActivateTracker(run);
  } else if (children == 2) {
    // A second child turns the tracker on if it is a character stage, so targets are still
    // followed under it. A stage already due for destruction does not count. With other children
    // the tracker keeps its state.
    bool stage = false;
    for (const auto& child : box->children())
      if (!child->pendingDestroy() && CharacterStageLink::Current().IsStage(*child)) stage = true;
    if (stage && !AssetManager::GetTrackerState()) AssetManager::ActivateTracker(true);
  }
}

void ScanController::OnDestroy() {
  StopPlay();
  // The stage sits in the canvas container, not under this object, so it has to be destroyed
  // separately.
  if (Object* stage = charObj.get()) Destroy(stage);
  AssetManager::ActivateTracker(false);
}

}  // namespace arbook
