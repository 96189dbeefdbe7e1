/*
 * Builds the about screen as an unattached object tree and hands it to the caller. The root
 * carries the AboutController, and the rest of the function creates widgets and stores them in its
 * fields together with five pictures and five lists of text keys. Labels, lines and the
 * illustration start empty, so what the screen shows depends on the controller filling them from
 * those fields.
 */
#include "scenes/shell/about_ui.h"

#include "platform/ui/scroll_rect.h"
#include "scenes/widget_kit.h"
#include "shell/about_controller.h"

namespace arbook {

using namespace widget_kit;

namespace {

// This must not be smaller than the longest key list below, which is colorSet with eight entries.
constexpr int kCells = 8;
constexpr float kCellPitch = 140;
constexpr float kCellHeight = 130;
constexpr float kBotHeight = 620;

// The row is filled by index from its left edge: button 0 is centred at 98 and button 4 at 98 + 4
// * 204 = 914, so the fifth ends at 1012. Changing the width or gap moves that end.
Ref<Button> SectionButton(Object* row, const std::string& action, int index) {
  const float width = 196, gap = 8;
  Object* obj = Box(row, "btn_" + action, {0, 0.5f}, {width / 2 + index * (width + gap), 0}, {width, 120});
  Button* b = AddButton(obj, Picture("aboutTab"));
  // The tab picture is stretched to fill the 196 by 120 box instead of keeping its own
  // proportions.
  obj->GetComponent<Image>()->SetPreserveAspect(false);
  AddText(Area(obj, "label", {0, 0}, {1, 1}, {6, 4}, {-6, -4}), "", 30);
  return b;
}

}  // namespace

std::unique_ptr<Object> BuildAboutUI() {
  auto root = Root("AboutUI");
  AddImage(root.get(), Picture("aboutBg"));
  auto* about = root->AddComponent<AboutController>();

  AddButton(Box(root.get(), "btn_Back", {0, 1}, {100, -100}, {140, 140}), Picture("backButton"));

  Object* row = TopStrip(root.get(), "sections", 200, 120, 34);
  about->btnMain = SectionButton(row, "ClickMain", 0);
  about->btnScan = SectionButton(row, "ClickScan", 1);
  about->btnChara = SectionButton(row, "ClickChara", 2);
  about->btnColor = SectionButton(row, "ClickColor", 3);
  about->btnInfo = SectionButton(row, "ClickInfo", 4);

  // The centre is 620 below the top and half the height is 270, so the picture ends at 890, 30
  // above the scroll view that starts at 920.
  about->phoneImg = AddImage(Box(root.get(), "phoneImg", {0.5f, 1}, {0, -620}, {440, 540}), nullptr, true);
  about->sprMain = Picture("sprMain");
  about->sprScan = Picture("sprScan");
  about->sprChara = Picture("sprChara");
  about->sprColor = Picture("sprColor");
  about->sprInfo = Picture("sprInfo");

  // The scroll view below the illustration; the content hangs from its top edge.
  Object* view = Area(root.get(), "scrollView", {0, 0}, {1, 1}, {40, 40}, {-40, -920});
  AddColor(view, Color{1, 1, 1, 0.35f});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->SetHorizontal(false);

  // The content is as tall as its two blocks together, 875 + 620 = 1495; a change to either
  // block's height has to be matched here.
  Object* content = TopStrip(view, "contCell", 0, 875 + kBotHeight);
  about->contCell = RectTransformOf(content);
  scroll->SetContent(about->contCell.get());

  Object* top = TopStrip(content, "topRect", 0, 875);
  about->topRect = RectTransformOf(top);
  // Row i starts at 20 + 140 * i, so six rows end at 850, within the starting height of 875, while
  // the eighth ends at 1130. The cells are stored from top to bottom.
  for (int i = 0; i < kCells; ++i) {
    Object* cell = TopStrip(top, "cell", 20 + i * kCellPitch, kCellHeight, 30);
    AddImage(Box(cell, "bullet", {0, 0.5f}, {24, 0}, {40, 40}), Picture("aboutBullet"), true);
    AddText(Area(cell, "cellText", {0, 0}, {1, 1}, {70, 0}, {0, 0}), "", 40, TextAnchor::MiddleLeft);
    about->cells.emplace_back(cell);
  }

  Object* bot = TopStrip(content, "botRect", 875, kBotHeight, 20);
  AddImage(bot, Picture("aboutPanel"));
  about->botRect = RectTransformOf(bot);
  about->expTitle = AddText(TopStrip(bot, "expTitle", 40, 80, 40), "", 48);
  about->expText = AddText(Area(bot, "expText", {0, 0}, {1, 1}, {50, 40}, {-50, -150}), "", 36, TextAnchor::UpperLeft);

  // These are localization keys, not texts, and their order is the order of the lines. The lists
  // differ in length, from four keys to eight.
  about->mainSet = {"UI_about_main_1", "UI_about_main_2", "UI_about_main_3", "UI_about_main_4",
      "UI_about_main_5", "UI_about_main_6"};
  about->scanSet = {"UI_about_scan_1", "UI_about_scan_2", "UI_about_scan_3", "UI_about_scan_4",
      "UI_about_scan_5", "UI_about_scan_6", "UI_about_scan_7"};
  about->charaSet = {"UI_about_chara_1", "UI_about_chara_2", "UI_about_chara_3", "UI_about_chara_4",
      "UI_about_chara_5"};
  about->colorSet = {"UI_about_color_1", "UI_about_color_2", "UI_about_color_3", "UI_about_color_4",
      "UI_about_color_5", "UI_about_color_6", "UI_about_color_7", "UI_about_color_8"};
  about->infoSet = {"UI_about_info_1", "UI_about_info_2", "UI_about_info_3", "UI_about_info_4"};
  return root;
}

}  // namespace arbook
