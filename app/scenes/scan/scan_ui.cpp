#include "scenes/scan/scan_ui.h"

#include <string>

#include "core/data.h"
#include "platform/media/audio_source.h"
#include "platform/services/localization.h"
#include "platform/services/app_assets.h"
#include "platform/ui/raw_image.h"
#include "scan/scan_controller.h"
#include "scan/scan_slider.h"
#include "scenes/scan/camera_coaching_ui.h"
#include "scenes/widget_kit.h"

namespace arbook {

using namespace widget_kit;

namespace {

// A button drawn by a picture with a label text that takes no press.
Button* AddPictureLabelButton(Object* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                              const SpritePtr& sprite, const std::string& label, int fontSize) {
  Object* obj = Box(parent, name, anchor, pos, size);
  Button* button = AddButton(obj, sprite);
  // The picture has to fill wide boxes such as the 400 by 140 play buttons, so keeping its
  // proportions is switched off. The image is fetched from the object because AddButton returns
  // only the button.
  obj->GetComponent<Image>()->SetPreserveAspect(false);
  AddText(Area(obj, "Text", {0, 0}, {1, 1}, {12, 6}, {-12, -6}), label, fontSize)->SetRaycastTarget(false);
  return button;
}

void BuildMainCell(Object* root, ScanController* scan) {
  Object* main = Fill(root, "mainCell");
  scan->mainCell = main;
  scan->scanTitle = AddImage(Box(main, "scanTitle", {0.5f, 1}, {0, -170}, {640, 170}), nullptr, true);
  // Top left, so that it never sits under the playback buttons while a page plays.
  AddButton(Box(main, "btn_List", {0, 1}, {110, -110}, {160, 160}), Picture("bookButton"));
}

// The home button stays in its corner while a page plays, so that the first tap on it goes
// home instead of waking the playback controls.
void BuildHome(Object* root, ScanController* scan) {
  Object* home = Fill(root, "homeCell");
  scan->homeCell = home;
  AddButton(Box(home, "btn_Home", {1, 1}, {-110, -110}, {160, 160}), Picture("homeButton"));
}

void BuildPlayCell(Object* root, ScanController* scan) {
  Object* play = Fill(root, "playCell");
  scan->playCell = play;
  // Children whose names hold "Back" stay while the controls fade away.
  Fill(play, "playBack");
  Object* video = Box(play, "videoBack", {0.5f, 0.5f}, {0, 120}, {1080, 608});
  auto* raw = Fill(video, "playImg")->AddComponent<RawImage>();
  if (Data::data()) raw->SetTexture(Data::videoTexture());
  raw->SetRaycastTarget(false);
  scan->playImg = raw;

  Object* controls = Fill(play, "playControls");
  // Under the home button: the top corners are the home and list buttons', which the scan
  // view keeps showing behind the playback.
  AddButton(Box(controls, "btn_Close", {1, 1}, {-110, -290}, {160, 160}), Picture("popupClose"));

  Object* slideObj = Box(controls, "playSlide", {0.5f, 0}, {0, 470}, {900, 64});
  Object* background = Fill(slideObj, "Background");
  AddColor(background, Color::From32({233, 222, 200, 255}));
  Object* area = Area(slideObj, "Fill Area", {0, 0}, {1, 1}, {6, 6}, {-6, -6});
  Object* fill = Area(area, "Fill", {0, 0}, {0, 1}, {0, 0}, {0, 0});
  AddColor(fill, Color::From32({242, 140, 40, 255}));
  Object* handleArea = Area(slideObj, "Handle Slide Area", {0, 0}, {1, 1}, {20, 0}, {-20, 0});
  Object* handle = Area(handleArea, "Handle", {0, 0}, {0, 1}, {-30, -14}, {30, 14});
  AddImage(handle, Picture("slideHandle"));
  auto* slider = slideObj->AddComponent<Slider>();
  slider->SetFillRect(RectTransformOf(fill));
  slider->SetHandleRect(RectTransformOf(handle));
  slider->SetValueWithoutNotify(0);
  slideObj->AddComponent<ScanSlider>();
  scan->playSlide = slider;
  scan->playSlideInnerFront = RectTransformOf(area);
  scan->playSlideInnerBack = RectTransformOf(background);

  // A light plate behind the time text keeps it readable over whatever the camera shows
  // around the video; it fades with the controls.
  AddColor(Box(controls, "timerPlate", {0.5f, 0}, {0, 560}, {720, 80}), Color{1, 1, 1, 0.85f})->SetRaycastTarget(false);
  AddText(Box(controls, "noLo_Timer", {0.5f, 0}, {0, 560}, {700, 70}), "", 40);

  const char* slots[] = {"btn_PosLeft", "btn_PosMid", "btn_PosRight"};
  Ref<Image>* slotRefs[] = {&scan->recSlotLeft, &scan->recSlotMid, &scan->recSlotRight};
  const char* mirrors[] = {"imgPosLeft", "imgPosMid", "imgPosRight"};
  Ref<Image>* mirrorRefs[] = {&scan->recImgLeft, &scan->recImgMid, &scan->recImgRight};
  for (int i = 0; i < 3; ++i) {
    Button* b = AddButton(Box(controls, slots[i], {0.5f, 0}, {(i - 1) * 300.0f, 250}, {190, 190}), nullptr);
    *slotRefs[i] = b->object()->GetComponent<Image>();
    // Each mirror is a small copy of its button that a child will tap: the screen makes the tap
    // act as the button it mirrors.
    Button* mirrorButton = AddButton(Box(controls, mirrors[i], {0.5f, 1}, {(i - 1) * 120.0f, -320}, {90, 90}), nullptr);
    Image* mirror = mirrorButton->object()->GetComponent<Image>();
    mirror->SetPreserveAspect(true);
    *mirrorRefs[i] = mirror;
  }
  scan->normalPlaySP = Picture("normalPlaySP");
  scan->normalPauseSP = Picture("normalPauseSP");
  scan->voicePlaySP = Picture("voicePlaySP");
  scan->recordRunSP = Picture("recordRunSP");
  scan->recordStopSP = Picture("recordStopSP");
}

// The book list and the page list fill the same area over one shared container. Both are left
// active here, and the container starts with the big picture.
void BuildLists(Object* root, ScanController* scan) {
  Object* list = Fill(root, "listCell");
  scan->listCell = list;
  AddColor(Fill(list, "listShade"), Color{0, 0, 0, 0.5f});
  scan->listCellBig = Picture("listCellBig");
  scan->listCellSmall = Picture("listCellSmall");
  scan->listContainer = AddImage(Box(list, "listContainer", {0.5f, 0.5f}, {0, 0}, {960, 1560}), scan->listCellBig);

  Object* books = Fill(list, "listBook");
  scan->listBook = books;
  scan->bookTitle = AddImage(Box(books, "bookTitle", {0.5f, 1}, {0, -300}, {600, 150}), nullptr, true);
  AppAssets& assets = AppAssets::Get();
  for (int book = 1; book <= 3; ++book) {
    Object* b = Box(books, "btn_Book" + std::to_string(book), {0.5f, 0.5f}, {(book - 2) * 290.0f, 230}, {260, 360});
    AddButton(b, assets.Picture("covers/cover" + std::to_string(book)));
  }
  // The portraits follow the order of cast, because one index picks both the button name and its
  // picture.
  const char* cast[] = {"Vesper", "Tobbin", "Moss", "Rusk", "Dumdum", "Pella"};
  // The character stage's portraits.
  const char* portraits[] = {"vesperSpr", "tobbinSpr", "mossSpr", "ruskSpr", "dumdumSpr", "pellaSpr"};
  for (int i = 0; i < 6; ++i) {
    // The integer division i / 3 gives the row and i % 3 the column. For i = 4, Dumdum, that is
    // row 1 and column 1, so x = 0 and y = -450.
    const float x = (i % 3 - 1) * 270.0f, y = -200.0f - (i / 3) * 250.0f;
    AddButton(Box(books, std::string("btn_Chara") + cast[i], {0.5f, 0.5f}, {x, y}, {220, 220}),
              Picture(portraits[i]));
  }

  Object* pages = Fill(list, "listPage");
  scan->listPage = pages;
  for (int page = 1; page <= 9; ++page) {
    // Pages count from 1, so 1 is taken off before the split into row and column. Page 6 gives 5:
    // column 2 and row 1, so x = 270 and y = 230.
    const float x = ((page - 1) % 3 - 1) * 270.0f, y = 480.0f - ((page - 1) / 3) * 250.0f;
    AddPictureLabelButton(pages, "btn_Page" + std::to_string(page), {0.5f, 0.5f}, {x, y}, {220, 220},
                          Picture("pageButton"), std::to_string(page), 80);
  }
  AddButton(Box(pages, "btn_PageC", {0.5f, 0.5f}, {-270, -300}, {220, 220}), Picture("pageCoverButton"));
  AddButton(Box(pages, "btn_ToColoring", {0.5f, 0.5f}, {270, -300}, {220, 220}), Picture("colorButton"));
  AddPictureLabelButton(pages, "btn_PlayDef", {0.5f, 0.5f}, {-220, -560}, {400, 140}, Picture("popupBigButton"), "", 42);
  AddPictureLabelButton(pages, "btn_PlayRec", {0.5f, 0.5f}, {220, -560}, {400, 140}, Picture("popupBigButton"), "", 42);

  // Shown on either list: back to the book list from a page list, or away from the book list.
  AddButton(Box(list, "btn_CloseList", {0.5f, 0.5f}, {400, 700}, {140, 140}), Picture("popupClose"));
}

void BuildMessage(Object* root, ScanController* scan) {
  Object* message = Fill(root, "enoughCell");
  scan->enoughCell = message;
  // Child 0 the panel, child 1 the message, child 2 the close button.
  AddImage(Box(message, "enoughPanel", {0.5f, 0.5f}, {0, 0}, {900, 600}), Picture("popupPanel"));
  AddFitText(Box(message, "enoughTxt", {0.5f, 0.5f}, {0, 40}, {760, 300}), "", 30, 56);
  Object* close = Box(message, "enoughClose", {0.5f, 0.5f}, {0, -190}, {240, 120});
  AddButton(close, Picture("popupButton"));
  // Its label in the language the screen is built in (each screen is built anew).
  Text* label = AddFitText(Area(close, "txt_enoughClose", {0, 0}, {1, 1}, {16, 10}, {-16, -10}), "", 24, 48);
  label->SetRaycastTarget(false);
  if (Data::data()) {
    label->SetText(LocalizationManager::Current().Translate("UI_txt_enoughClose"));
    label->SetFont(Data::font());
  }
}

void BuildLoading(Object* root, ScanController* scan) {
  Object* loading = Fill(root, "loadingPage");
  scan->loadingPage = loading;
  // The shade is an image on the page object itself, so it comes and goes with the page.
  AddColor(loading, Color{0, 0, 0, 0.4f});
  Object* rot = Box(loading, "loadingRot", {0.5f, 0.5f}, {0, 0}, {200, 200});
  AddImage(rot, Picture("loadingRot"), true)->SetRaycastTarget(false);
  scan->loadingRot = RectTransformOf(rot);
}

}  // namespace

std::unique_ptr<Object> BuildScanUI() {
  auto root = Root("ScanUI");
  auto* sound = root->AddComponent<AudioSource>();
  sound->SetClip(AppAssets::Get().Sound("sounds/recognitionSound"));
  sound->loop = false;
  auto* scan = root->AddComponent<ScanController>();
  BuildMainCell(root.get(), scan);
  BuildPlayCell(root.get(), scan);
  BuildHome(root.get(), scan);
  BuildLists(root.get(), scan);
  BuildMessage(root.get(), scan);
  BuildLoading(root.get(), scan);
  BuildCameraCoaching(scan->mainCell.get(), scan->playCell.get(), scan->listCell.get());
  Image* fade = AddColor(Fill(root.get(), "fadeImg"), Color{1, 1, 1, 0});
  // The overlay never takes a press, so the controls under it stay usable.
  fade->SetRaycastTarget(false);
  scan->fadeImg = fade;
  scan->loadWait = 4;
  scan->stayTime = 4;
  scan->fadeTime = 0.75f;
  return root;
}

}  // namespace arbook
