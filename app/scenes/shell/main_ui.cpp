/*
 * Builds the main menu tree around a MainController on its root. The controller's pictures are
 * loaded first because the login button, sound button and language list take their starting
 * pictures from its fields. The widgets whose look or position can change are then stored back in
 * the controller, and the caller receives ownership of the whole tree.
 */
#include "scenes/shell/main_ui.h"

#include "platform/ui/dropdown.h"
#include "platform/ui/toggle.h"
#include "scenes/widget_kit.h"
#include "shell/dropdown_check.h"
#include "shell/main_controller.h"

namespace arbook {

using namespace widget_kit;

namespace {

// The language list: a dropdown whose own picture names the language, and an option list of
// the three codes, each with a picture of the language's name.
Dropdown* BuildLanguageList(Object* parent, MainController& menu) {
  // The closed list starts with the picture in menu.langKorOff, so that field must be filled
  // before this function is called.
  Object* dropObj = Box(parent, "langDrop", {0.5f, 1}, {0, -110}, {280, 140});
  AddImage(dropObj, menu.langKorOff, true);
  auto* drop = dropObj->AddComponent<Dropdown>();

  // The option list hangs from the bottom edge of the dropdown: 300 wide, 370 tall and starting 10
  // below it, with its pivot at the top.
  Object* tmpl = Area(dropObj, "Template", {0.5f, 0}, {0.5f, 0}, {-150, -380}, {150, -10}, {0.5f, 1});
  AddImage(tmpl, Picture("langListBg"));
  tmpl->AddComponent<DropdownCheck>();
  // The content is sized for the single template row. Three rows of 110 take 330, which after the
  // inset of 15 still fits in the 370 of the list.
  Object* content = TopStrip(tmpl, "Content", 15, 110, 15);
  Object* item = TopStrip(content, "Item", 0, 110);
  auto* toggle = item->AddComponent<Toggle>();
  Object* itemBg = Fill(item, "Item Background");
  AddImage(itemBg, Picture("langItemBg"));
  Object* check = Box(item, "Item Checkmark", {0, 0.5f}, {40, 0}, {44, 44});
  toggle->SetGraphic(AddImage(check, Picture("langCheck"), true));
  // The check mark ends at 62, so the picture starts at 75; on the right it stops 85 short of the
  // edge, leaving the label a column 80 wide.
  Object* itemImage = Area(item, "Item Image", {0, 0}, {1, 1}, {75, 12}, {-85, -12});
  Object* itemLabel = Area(item, "Item Label", {1, 0}, {1, 1}, {-85, 0}, {-5, 0});
  drop->SetTemplate(tmpl);
  drop->SetItemImage(AddImage(itemImage, nullptr, true));
  drop->SetItemText(AddText(itemLabel, "", 30));

  // The order fixes the option indexes: eng is 0, kor is 1 and chn is 2. Code that works with the
  // selected index depends on it.
  drop->SetOptions({{"eng", Picture("optionEng")}, {"kor", Picture("optionKor")}, {"chn", Picture("optionChn")}});
  return drop;
}

}  // namespace

std::unique_ptr<Object> BuildMainUI() {
  auto root = Root("MainUI");
  Object* menuObj = root.get();
  AddImage(menuObj, Picture("mainBg"));
  auto* menu = menuObj->AddComponent<MainController>();

  menu->logOn = Picture("logOn");
  menu->logOff = Picture("logOff");
  menu->soundOn = Picture("soundOn");
  menu->soundOff = Picture("soundOff");
  menu->langChnOn = Picture("langChnOn");
  menu->langChnOff = Picture("langChnOff");
  menu->langEngOn = Picture("langEngOn");
  menu->langEngOff = Picture("langEngOff");
  menu->langKorOn = Picture("langKorOn");
  menu->langKorOff = Picture("langKorOff");

  AddImage(Box(menuObj, "mainTitle", {0.5f, 1}, {0, -480}, {900, 420}), Picture("mainTitle"), true);

  Object* login = Box(menuObj, "btn_Login", {0, 1}, {110, -110}, {150, 150});
  AddButton(login, menu->logOff);
  // The Image exists only once AddButton has run, so it is fetched afterwards; the controller can
  // then swap the picture between logOn and logOff.
  menu->logImg = login->GetComponent<Image>();

  menu->langDrop = BuildLanguageList(menuObj, *menu);

  AddButton(Box(menuObj, "btn_About", {1, 1}, {-280, -110}, {150, 150}), Picture("aboutButton"));
  Object* sound = Box(menuObj, "btn_Sound", {1, 1}, {-110, -110}, {150, 150});
  AddButton(sound, menu->soundOn);
  menu->soundImg = sound->GetComponent<Image>();

  Object* scan = Box(menuObj, "btn_Scan", {0.5f, 0.5f}, {0, -140}, {840, 300});
  AddButton(scan, Picture("scanButton"));
  menu->scanBtn = RectTransformOf(scan);
  // The label's offsets start at zero: the Korean shift is applied only while they are.
  Object* label = Area(scan, "txt_Scan", {0.3f, 0.1f}, {0.95f, 0.9f}, {0, 0}, {0, 0});
  // The label covers 30 to 95 percent of the button's width, that is 252 to 798 of 840, which
  // keeps the left part of the picture free.
  AddText(label, "", 72);

  // The two buttons are 400 wide and centred 220 to either side of the middle, which leaves a gap
  // of 40 between them.
  AddButton(Box(menuObj, "btn_Book", {0.5f, 0.5f}, {-220, -560}, {400, 400}), Picture("bookButton"));
  AddButton(Box(menuObj, "btn_Color", {0.5f, 0.5f}, {220, -560}, {400, 400}), Picture("colorButton"));
  return root;
}

}  // namespace arbook
