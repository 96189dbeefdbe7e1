/*
 * Fills the about screen in the current language and switches it between its sections. OnCreate
 * sets labels, fonts and sizes once and then opens the main section; each Click method hands its
 * picture and text keys to ShowSection, which reuses the same cells and lays the scrolling content
 * out again. References to template objects are tested before use, so an empty one is skipped.
 */
#include "shell/about_controller.h"

#include "core/data.h"
#include "platform/services/localization.h"
#include "shell/canvas_manager.h"

namespace arbook {

namespace {

Text* LabelOf(const Ref<Button>& b) {
  Button* button = b.get();
  return button ? button->object()->GetComponentInChildren<Text>(true) : nullptr;
}

Text* TextOf(const Ref<Object>& cell) {
  Object* o = cell.get();
  return o ? o->GetComponentInChildren<Text>(true) : nullptr;
}

}  // namespace

// Each name must equal a button's object name without "btn_": "btn_ClickScan" runs ClickScan.
AboutController::AboutController() {
  AddAction("ClickMain", [this] { ClickMain(); });
  AddAction("ClickScan", [this] { ClickScan(); });
  AddAction("ClickChara", [this] { ClickChara(); });
  AddAction("ClickColor", [this] { ClickColor(); });
  AddAction("ClickInfo", [this] { ClickInfo(); });
  AddAction("Back", [this] { Back(); });
}

void AboutController::OnCreate() {
  const LocalizationManager& loc = LocalizationManager::Current();
  const FontPtr& font = Data::font();
  auto label = [&](const Ref<Button>& b, const char* key) {
    if (Text* t = LabelOf(b)) {
      t->SetText(loc.Translate(key));
      t->SetFont(font);
    }
  };
  label(btnMain, "UI_about_btnMain");
  label(btnScan, "UI_about_btnScan");
  label(btnChara, "UI_about_btnChara");
  label(btnColor, "UI_about_btnColor");
  label(btnInfo, "UI_about_btnInfo");

  if (Text* t = expTitle.get()) {
    t->SetText(loc.Translate("UI_about_comp_title"));
    t->SetFont(font);
  }
  if (Text* t = expText.get()) {
    t->SetText(loc.Translate("UI_about_inform"));
    t->SetFont(font);
  }
  // Fonts go to all cells here because ShowSection changes only their text.
  for (const auto& cell : cells)
    if (Text* t = TextOf(cell)) t->SetFont(font);

  // Decided by elimination: a font that is neither the Chinese nor the English one gets these
  // sizes.
  const bool korean = font != Data::chnFont() && font != Data::engFont();
  if (Text* t = expText.get()) {
    t->SetFontSize(korean ? 32 : 36);
    t->SetLineSpacing(korean ? 1.3f : 1.5f);
  }
  // Must follow SetFont, since EditTextProp picks texts by font, and precede ClickMain, which
  // hides spare cells that the shift would then miss. Each call shifts again, so it stays out of
  // ShowSection.
  if (korean) {
    for (const Ref<Button>* b : {&btnMain, &btnScan, &btnChara, &btnColor, &btnInfo})
      if (Button* button = b->get()) CanvasManager::EditTextProp(RectTransformOf(button->object()));
    for (const auto& cell : cells)
      if (Object* o = cell.get()) CanvasManager::EditTextProp(RectTransformOf(o));
  }
  ClickMain();
}

void AboutController::ClickMain() { ShowSection(sprMain, mainSet); }
void AboutController::ClickScan() { ShowSection(sprScan, scanSet); }
void AboutController::ClickChara() { ShowSection(sprChara, charaSet); }
void AboutController::ClickColor() { ShowSection(sprColor, colorSet); }
void AboutController::ClickInfo() { ShowSection(sprInfo, infoSet); }

// StartUI destroys this screen only at the end of the frame, so the controller still exists when
// the call returns.
void AboutController::Back() { CanvasManager::StartUI(Enums::UI::main); }

void AboutController::OnFrame() {
  if (Engine::Current()->input().GetKeyDown(KeyCode::Back)) Back();
}

// Heights go in steps: up to four lines give 875, five or six 1000, and seven or more stay at
// 1125.
float AboutController::TopHeight(int lines) {
  if (lines >= 7) return 1125;
  if (lines >= 5) return 1000;
  return 875;
}

void AboutController::ShowSection(const SpritePtr& picture, const std::vector<std::string>& keys) {
  if (Image* img = phoneImg.get()) img->SetSprite(picture);
  const LocalizationManager& loc = LocalizationManager::Current();
  const int n = static_cast<int>(keys.size());
  // With eight cells and five keys, cells 0 to 4 are filled and 5 to 7 switched off; keys beyond
  // the last cell are not shown.
  for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
    Object* cell = cells[i].get();
    if (!cell) continue;
    cell->SetActive(i < n);
    if (i < n)
      if (Text* t = TextOf(cells[i])) t->SetText(loc.Translate(keys[i]));
  }

  RectTransform* top = topRect.get();
  RectTransform* bot = botRect.get();
  RectTransform* content = contCell.get();
  if (!top) return;
  const float topHeight = TopHeight(n);
  top->SetSizeWithCurrentAnchors(false, topHeight);
  const float botHeight = bot ? bot->rect().height : 0;
  if (content) {
    content->SetSizeWithCurrentAnchors(false, topHeight + botHeight);
    // Without this, a section would open at the scroll position left by the previous one.
    content->SetAnchoredPosition({content->anchoredPosition().x, 0});
  }
  // Follows the new height: five lines put this part at y -1000, directly under the lines.
  if (bot) bot->SetAnchoredPosition({bot->anchoredPosition().x, -topHeight});
}

}  // namespace arbook
