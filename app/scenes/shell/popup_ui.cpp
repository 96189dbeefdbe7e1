/*
 * Builds the popup as a dimmed layer with a dialog panel over it, and stores the parts in a
 * PopupController on the root. All four row buttons, the picture cell and the close control are
 * created every time, whatever the message. The controller holds references to them, so one
 * template can serve different kinds of popup.
 */
#include "scenes/shell/popup_ui.h"

#include "platform/ui/grid_layout.h"
#include "scenes/widget_kit.h"
#include "shell/popup_controller.h"

namespace arbook {

using namespace widget_kit;

namespace {

// A button of the row with its label; the row's grid places and sizes it.
Button* RowButton(Object* row, const std::string& name, const std::string& picture, Ref<Text>* label,
                  const std::string& labelName) {
  // The position and size are only starting values, the same for every button of the row.
  Object* obj = Box(row, name, {0, 1}, {100, -52}, {200, 104});
  Button* b = AddButton(obj, Picture(picture));
  obj->GetComponent<Image>()->SetPreserveAspect(false);
  Object* textObj = Area(obj, labelName, {0, 0}, {1, 1}, {8, 6}, {-8, -6});
  *label = AddText(textObj, "", 40);
  return b;
}

}  // namespace

std::unique_ptr<Object> BuildPopupUI() {
  auto root = Root("PopupUI");
  auto* pc = root->AddComponent<PopupController>();

  // The dimmed layer takes every press, so nothing under the popup reacts while it is open.
  Object* back = Fill(root.get(), "backObj");
  AddColor(back, Color{0, 0, 0, 0.55f});
  pc->backObj = back;

  Object* panel = Box(root.get(), "popObj", {0.5f, 0.5f}, {0, 0}, {940, 680});
  AddImage(panel, Picture("popupPanel"));
  pc->popObj = panel;

  Object* imgCell = Area(panel, "imgCell", {0, 0}, {0.3f, 1}, {40, 40}, {0, -40});
  Object* img = Fill(imgCell, "img");
  AddImage(img, nullptr, true);
  pc->imgCell = imgCell;

  // The text area spans the full width, including the left 30 percent where imgCell lies, so a
  // popup with a picture needs this rect adjusted through pc->txtCell.
  Object* txtCell = Area(panel, "txtCell", {0, 0.3f}, {1, 1}, {0, 0}, {0, -70});
  pc->txtCell = RectTransformOf(txtCell);
  Object* message = Area(txtCell, "txtPop", {0, 0}, {1, 1}, {50, 10}, {-50, 0});
  pc->txtPop = AddFitText(message, "", 28, 54);

  Object* btnCell = Area(panel, "btnCell", {0, 0}, {1, 0.3f}, {0, 0}, {0, 0});
  pc->btnCell = RectTransformOf(btnCell);
  auto* grid = btnCell->AddComponent<GridLayout>();
  // With a spacing of 20, two buttons take 420 and all four take 860, which still fits the 940 of
  // the panel.
  grid->SetCellSize({200, 104});
  grid->SetSpacing({20, 0});
  grid->SetChildAlignment(TextAnchor::MiddleCenter);
  grid->SetConstraint(GridConstraint::FixedRowCount);
  grid->SetConstraintCount(1);
  // The grid lays out its children in creation order, so the order of these four calls is the
  // order of the buttons in the row.
  pc->btnBig = RowButton(btnCell, "btnBig", "popupBigButton", &pc->txtBig, "txtBig");
  pc->btnYes = RowButton(btnCell, "btnYes", "popupButton", &pc->txtYes, "txtYes");
  pc->btnNo = RowButton(btnCell, "btnNo", "popupButton", &pc->txtNo, "txtNo");
  pc->btnOk = RowButton(btnCell, "btnOk", "popupButton", &pc->txtOk, "txtOk");

  // The control is 90 wide and centred 55 in from the corner, so it keeps 10 from both panel
  // edges.
  Object* close = Box(panel, "btnBack", {1, 1}, {-55, -55}, {90, 90});
  pc->btnBack = AddButton(close, Picture("popupClose"));
  return root;
}

}  // namespace arbook
