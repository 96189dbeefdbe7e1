/*
 * Builds the colouring screen as one object tree around a ColoringController on its root. Small
 * helpers make rectangles, images, buttons and labels; three builders use them for the selection
 * view, the editing view and the two panels, storing what they make in the controller's fields.
 * BuildColorUI creates the controller before calling them, then adds the home and back buttons,
 * the export frame, the flash overlay and the size and timing values. Input flows back through
 * listeners that hold a Ref to the controller and look it up at each event.
 */
#include "scenes/coloring/color_ui.h"

#include <string>

#include "coloring/coloring_controller.h"
#include "platform/services/app_assets.h"
#include "platform/ui/button.h"
#include "platform/ui/click_trigger.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "shell/controller.h"

namespace arbook {

namespace {

// The palette: the template's own colours, slot 7 (a warm orange) the default.
const Color kPalette[10] = {
    {0.93f, 0.26f, 0.24f, 1}, {1.00f, 0.55f, 0.10f, 1}, {1.00f, 0.86f, 0.20f, 1}, {0.40f, 0.78f, 0.30f, 1},
    {0.20f, 0.62f, 0.93f, 1}, {0.45f, 0.35f, 0.80f, 1}, {0.96f, 0.55f, 0.70f, 1}, {0.98f, 0.70f, 0.40f, 1},
    {0.55f, 0.36f, 0.20f, 1}, {0.55f, 0.55f, 0.55f, 1}};

// Looks only below "ui/"; pictures from elsewhere, such as the titles in BuildPanels, have to be
// fetched from AppAssets with their whole path.
SpritePtr Picture(const std::string& name) { return AppAssets::Get().Picture("ui/" + name); }

// Anchors are fractions of the parent and offsets are distances from them. Equal anchors give a
// fixed size: offsets {-512, -1024} and {512, 0} at the top centre make a 1024 by 1024 square
// hanging from the upper edge. Anchors {0, 0} and {1, 1} make the offsets margins, so {8, 8} and
// {-8, -8} inset the child by 8 on each side.
Object* Area(Object* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
             Vector2 offsetMax, Vector2 pivot = {0.5f, 0.5f}) {
  Object* obj = Object::Create(name, parent);
  auto* rt = obj->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->offsetMin = offsetMin;
  rt->offsetMax = offsetMax;
  rt->pivot = pivot;
  return obj;
}
Object* Fill(Object* parent, const std::string& name) { return Area(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0}); }
Object* Box(Object* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
  Object* obj = Object::Create(name, parent);
  obj->AddComponent<RectTransform>()->Place(anchor, pos, size);
  return obj;
}
// A box whose pivot is its lower-left corner, `pos` from the parent's lower-left corner.
Object* Corner(Object* parent, const std::string& name, Vector2 pos, Vector2 size) {
  return Area(parent, name, {0, 0}, {0, 0}, pos, pos + size, {0, 0});
}
// A null sprite is allowed, and marks a picture that is set later or an image used for its colour
// alone. Backgrounds and panels pass false for preserveAspect so that the picture fills the whole
// rectangle.
Image* AddImage(Object* obj, const SpritePtr& sprite, bool preserveAspect = true) {
  auto* img = obj->AddComponent<Image>();
  img->SetSprite(sprite);
  img->SetPreserveAspect(preserveAspect);
  return img;
}
Button* AddButton(Object* obj, const SpritePtr& sprite) {
  AddImage(obj, sprite);
  return obj->AddComponent<Button>();
}
// The label starts without text and takes no press, so a press on it reaches the button it lies
// on.
Text* AddLabel(Object* obj, int size) {
  auto* t = obj->AddComponent<Text>();
  t->SetFont(AppAssets::Get().engFont);
  t->SetColor(Controller::kTextColor);
  t->SetFontSize(size);
  t->SetAlignment(TextAnchor::MiddleCenter);
  t->SetRaycastTarget(false);
  return t;
}
// The caller puts its panel under this shade, so that both show and hide as one object.
Object* Dim(Object* parent, const std::string& name) {
  Object* obj = Fill(parent, name);
  obj->AddComponent<Image>()->SetColor(Color{0, 0, 0, 0.45f});
  return obj;
}

// The listener keeps a Ref and not a plain pointer: if the controller is gone when the press
// arrives, get() gives null and the press is dropped. The operation is copied into the listener,
// so it may be a temporary.
template <class F>
void OnClick(Button* button, Ref<ColoringController> self, F op) {
  button->onClick.AddListener([self, op] {
    if (ColoringController* c = self.get()) op(*c);
  });
}

void BuildSelection(Object* root, ColoringController& cc) {
  Object* select = Fill(root, "selectCell");
  cc.selectCell = select;
  Object* title = Box(select, "colorTitle", {0.5f, 1}, {0, -150}, {640, 200});
  cc.colorTitle = AddImage(title, nullptr);

  // The column spans 30 to 300 from the left edge and the thumbnail area starts at 330, so the two
  // do not overlap. No covers are added here; the grid is only prepared and handed over.
  Object* books = Area(select, "bookCell", {0, 0}, {0, 1}, {30, 0}, {300, 0});
  auto* bookGrid = books->AddComponent<GridLayout>();
  bookGrid->SetCellSize({250, 300});
  bookGrid->SetSpacing({0, 60});
  bookGrid->SetConstraint(GridConstraint::FixedColumnCount);
  bookGrid->SetConstraintCount(1);
  bookGrid->SetChildAlignment(TextAnchor::UpperCenter);
  cc.bookCell = bookGrid;

  Object* display = Area(select, "displayCell", {0, 0}, {1, 1}, {330, 260}, {-30, -300});
  auto* grid = display->AddComponent<GridLayout>();
  grid->SetCellSize({256, 256});
  grid->SetSpacing({24, 24});
  grid->SetConstraint(GridConstraint::FixedColumnCount);
  grid->SetConstraintCount(3);
  grid->SetChildAlignment(TextAnchor::MiddleCenter);
  cc.displayCell = grid;
  // Nine cells in three columns take 3 * 256 + 2 * 24 = 816 each way. The position given to Box
  // does not matter, since the grid lays its children out. Each entry in cells pairs the button
  // object with the RawImage inside its frame, in grid order.
  for (int i = 0; i < 9; ++i) {
    Object* cell = Box(display, "cell" + std::to_string(i), {0, 1}, {0, 0}, {256, 256});
    AddButton(cell, Picture("cellFrame"));
    Object* img = Area(cell, "img", {0, 0}, {1, 1}, {8, 8}, {-8, -8});
    auto* raw = img->AddComponent<RawImage>();
    raw->SetRaycastTarget(false);
    cc.cells.push_back({cell, raw});
  }
}

void BuildEditing(Object* root, ColoringController& cc) {
  Ref<ColoringController> self(&cc);
  Object* editing = Fill(root, "editingCell");
  cc.editingCell = editing;
  Object* back = Fill(editing, "backWhite");
  cc.backWhite = AddImage(back, nullptr, false);

  Object* picture = Area(editing, "imgBase", {0.5f, 1}, {0.5f, 1}, {-512, -1024}, {512, 0});
  cc.imgBase = picture->AddComponent<RawImage>();
  // The trigger passes on where the picture was pressed, which a plain Button listener does not
  // receive; OnClicked gets that position unchanged.
  picture->AddComponent<ClickTrigger>()->onClick.AddListener([self](Vector2 pos) {
    if (ColoringController* c = self.get()) c->OnClicked(pos);
  });

  Object* bar = Area(editing, "toolBar", {0, 0}, {1, 0}, {0, 0}, {0, 330});
  AddImage(bar, Picture("toolBar"), false);
  // Slots and marker share a parent and a lower-left pivot: the marker sits 10 px down and
  // left of its slot and is 20 px larger, so it rings it.
  for (int i = 0; i < 10; ++i) {
    // Slot i starts at 40 + 102 * i and is 90 wide, so neighbours are 12 apart and slot 9 ends at
    // 1048. The button and its colour are pushed in the same pass, which keeps defColorBtn[i] and
    // defColor[i] about the same slot.
    Object* slot = Corner(bar, "color" + std::to_string(i), {float(40 + i * 102), 200}, {90, 90});
    cc.defColorBtn.push_back(AddButton(slot, Picture("paletteSlot")));
    cc.defColor.push_back(kPalette[i]);
  }
  // The marker starts on the default slot 7, whose left edge is 40 + 714 = 754, so its own is 744.
  // The start and step of the loop above are repeated here and have to change together. It takes
  // no press, so the slot beneath it stays usable.
  Object* marker = Corner(bar, "selectColorImg", {40 + 7 * 102 - 10, 190}, {110, 110});
  AddImage(marker, Picture("paletteMarker"))->SetRaycastTarget(false);
  cc.selectColorImg = marker;

  Object* swatch = Corner(bar, "brushColor", {40, 40}, {130, 130});
  cc.brushColor = AddImage(swatch, Picture("paletteSlot"));
  const std::pair<const char*, const char*> tools[] = {{"btnPalette", "paletteButton"}, {"btnEraser", "eraserButton"},
                                                       {"btnOption", "optionButton"},   {"btnUndo", "undoButton"},
                                                       {"btnRedo", "redoButton"}};
  // The entries follow the order of tools, because the loop joins a name and picture to a field by
  // index alone.
  Ref<Button>* slots[] = {&cc.btnPalette, &cc.btnEraser, &cc.btnOption, &cc.btnUndo, &cc.btnRedo};
  for (int i = 0; i < 5; ++i) {
    Object* tool = Corner(bar, tools[i].first, {float(230 + i * 165), 30}, {150, 150});
    *slots[i] = AddButton(tool, Picture(tools[i].second));
  }
  // Nothing has been drawn yet, so there is nothing to undo or redo. This has to follow the loop,
  // which fills both references.
  cc.btnUndo->SetInteractable(false);
  cc.btnRedo->SetInteractable(false);
}

void BuildPanels(Object* root, ColoringController& cc) {
  Ref<ColoringController> self(&cc);

  Object* pickerCell = Dim(root, "pickerCell");
  cc.pickerCell = pickerCell;
  Object* panel = Box(pickerCell, "pickerPanel", {0.5f, 0.5f}, {0, 0}, {940, 1100});
  AddImage(panel, Picture("popupPanel"), false);
  // The panel's fifth child is its title, which follows the saved language.
  Object* plane = Area(panel, "picker", {0, 0}, {1, 1}, {70, 260}, {-70, -220});
  auto* planeImg = plane->AddComponent<RawImage>();
  planeImg->SetTexture(ColorPicker::MakePlaneTexture(256, 256));
  auto* picker = plane->AddComponent<ColorPicker>();
  picker->onValueChanged.AddListener([self](Color col) {
    if (ColoringController* c = self.get()) c->SetColor(col);
  });
  OnClick(AddButton(Box(panel, "btnWhite", {0, 0}, {160, 140}, {150, 150}), Picture("whiteButton")), self,
          [](ColoringController& c) { c.SetWhite(); });
  OnClick(AddButton(Box(panel, "btnPickerClose", {1, 0}, {-160, 140}, {150, 150}), Picture("popupClose")), self,
          [](ColoringController& c) { c.BackPressed(); });
  AddImage(Box(panel, "pickerShade", {0.5f, 0}, {0, 230}, {800, 8}), nullptr, false)->SetColor(Color{0.35f, 0.15f, 0.01f, 0.3f});
  // The children are made in the order picker, white, close, shade, title, which puts the title at
  // index 4. A new child has to be added after it for the title to stay fifth.
  AddImage(Box(panel, "pickerTitle", {0.5f, 1}, {0, -110}, {600, 150}), nullptr);
  cc.titleChn = AppAssets::Get().Picture("titles/colorConfigChn");
  cc.titleEng = AppAssets::Get().Picture("titles/colorConfigEng");
  cc.titleKor = AppAssets::Get().Picture("titles/colorConfigKor");

  Object* optionCell = Dim(root, "optionCell");
  cc.optionCell = optionCell;
  Object* options = Box(optionCell, "optionPanel", {0.5f, 0.5f}, {0, 0}, {860, 760});
  AddImage(options, Picture("popupPanel"), false);
  cc.setTitle = AddImage(Box(options, "setTitle", {0.5f, 1}, {0, 10}, {480, 150}), nullptr);
  // Each row joins a button to its label field and its action. The action is a std::function
  // because every lambda has a type of its own. Save and share call the same method and differ
  // only in the flag.
  struct Row {
    const char* name;
    Ref<Text>* label;
    std::function<void(ColoringController&)> op;
  } rows[] = {{"btnClear", &cc.txtClear, [](ColoringController& c) { c.ClearPressed(); }},
              {"btnSave", &cc.txtSave, [](ColoringController& c) { c.SaveImage(false); }},
              {"btnShare", &cc.txtShare, [](ColoringController& c) { c.SaveImage(true); }}};
  // The rows sit at -160, -330 and -500 and are 140 high, which leaves 30 between them.
  for (int i = 0; i < 3; ++i) {
    Object* row = Box(options, rows[i].name, {0.5f, 1}, {0, -160.0f - i * 170}, {480, 140});
    Button* b = AddButton(row, Picture("popupBigButton"));
    OnClick(b, self, rows[i].op);
    // Adding 3 skips the "btn" prefix, so "btnClear" gives the label name "txtClear"; a row name
    // without a prefix of three letters would be cut wrongly.
    Object* label = Area(row, std::string("txt") + (rows[i].name + 3), {0, 0}, {1, 1}, {10, 10}, {-10, -10});
    *rows[i].label = AddLabel(label, 56);
  }
  OnClick(AddButton(Box(options, "btnOptionClose", {1, 1}, {-60, -60}, {120, 120}), Picture("popupClose")), self,
          [](ColoringController& c) { c.BackPressed(); });
}

}  // namespace

std::unique_ptr<Object> BuildColorUI() {
  auto root = std::make_unique<Object>("ColorUI");
  root->AddComponent<RectTransform>()->Stretch();
  AddImage(root.get(), Picture("colorBg"), false);
  auto* cc = root->AddComponent<ColoringController>();
  Ref<ColoringController> self(cc);

  // The builders write into the controller through a reference, so it has to be on the root by
  // now. They leave both views and both panels active; only the export frame is hidden in this
  // function.
  BuildSelection(root.get(), *cc);
  BuildEditing(root.get(), *cc);
  BuildPanels(root.get(), *cc);

  cc->btnHome = AddButton(Box(root.get(), "btnHome", {1, 1}, {-110, -110}, {150, 150}), Picture("homeButton"));
  OnClick(cc->btnHome.get(), self, [](ColoringController& c) { c.HomePressed(); });
  // The close buttons of both panels call BackPressed too, and it is not told which button was
  // pressed.
  cc->btnBack = AddButton(Box(root.get(), "btnBack", {0, 1}, {110, -110}, {150, 150}), Picture("backButton"));
  OnClick(cc->btnBack.get(), self, [](ColoringController& c) { c.BackPressed(); });

  // The export frame: only its picture is used, so it stays hidden.
  Object* frame = Box(root.get(), "screenCell", {0.5f, 0.5f}, {0, 0}, {600, 800});
  cc->screenCell = AddImage(frame, Picture("colorFrame"));
  frame->SetActive(false);

  // The overlay is the root's last child, so that it lies over the rest of the screen. Its
  // snapshot is 1024 by 1024, the same size as imgBase in the editing view.
  Object* fade = Fill(root.get(), "fadeCell");
  cc->fadeCell = fade;
  cc->fadeBack = AddImage(Fill(fade, "fadeBack"), nullptr, false);
  Object* snapshot = Box(fade, "fadeImage", {0.5f, 0.5f}, {0, 0}, {1024, 1024});
  cc->fadeImage = snapshot->AddComponent<RawImage>();
  cc->fadeFlash = AddImage(Fill(fade, "fadeFlash"), nullptr, false);

  // The thumbnail size equals the cell size of the grid made in BuildSelection.
  cc->thumbSize = {256, 256};
  cc->saveSize = {1000, 1000};
  cc->scaleMin = 0.65f;
  cc->scaleMax = 2.0f;
  cc->flashTime = 0.5f;
  cc->waitTime = 0.5f;
  return root;
}

}  // namespace arbook
