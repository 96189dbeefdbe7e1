/*
 * Builds the caution screen with its InfoController on the root. The panel's texts and toggle are
 * stored in the controller, and changes of the toggle are passed back to it through a listener.
 * The texts are empty until they are set from outside this builder.
 */
#include "scenes/shell/info_ui.h"

#include "platform/ui/toggle.h"
#include "scenes/widget_kit.h"
#include "shell/info_controller.h"

namespace arbook {

using namespace widget_kit;

std::unique_ptr<Object> BuildInfoUI() {
  auto root = Root("InfoUI");
  auto* info = root->AddComponent<InfoController>();
  AddColor(Fill(root.get(), "infoBack"), Color{0, 0, 0, 0.6f});

  Object* panel = Box(root.get(), "infoPanel", {0.5f, 0.5f}, {0, 0}, {920, 1100});
  AddImage(panel, Picture("infoPanel"));
  AddImage(Box(panel, "cautionIcon", {0.5f, 1}, {0, -140}, {180, 180}), Picture("cautionIcon"), true);
  info->warningTxt = AddFitText(Area(panel, "warningTxt", {0, 0}, {1, 1}, {60, 380}, {-60, -260}), "", 26, 44);

  Object* togObj = Box(panel, "tog", {0.5f, 0}, {0, 290}, {720, 100});
  auto* tog = togObj->AddComponent<Toggle>();
  Object* box = Box(togObj, "Background", {0, 0.5f}, {50, 0}, {90, 90});
  AddImage(box, Picture("toggleBox"));
  tog->SetGraphic(AddImage(Fill(box, "Checkmark"), Picture("toggleCheck"), true));
  // The tick box is centred at 50 and is 90 wide, so it ends at 95; the label starts at 115 to
  // leave a gap of 20.
  Object* label = Area(togObj, "toggleTxt", {0, 0}, {1, 1}, {115, 0}, {0, 0});
  info->toggleTxt = AddText(label, "", 39, TextAnchor::MiddleLeft);
  info->tog = tog;
  // The listener holds a Ref instead of a raw pointer and checks it on each call, so a change that
  // arrives without a live controller is ignored.
  Ref<InfoController> self(info);
  tog->onValueChanged.AddListener([self](bool on) {
    if (InfoController* c = self.get()) c->ToggleAct(on);
  });

  Object* ok = Box(panel, "btn_Back", {0.5f, 0}, {0, 130}, {380, 130});
  AddButton(ok, Picture("infoButton"))->object()->GetComponent<Image>()->SetPreserveAspect(false);
  info->txtOk = AddText(Fill(ok, "txtOk"), "", 45);
  return root;
}

}  // namespace arbook
