/*
 * Gates a caution screen on two integers in Preferences and fills its texts in the current
 * language. OpenIfDue reads both flags through IsDue; ToggleAct writes one when the user switches
 * it, and OnDestroy writes the other when the screen goes.
 */
#include "shell/info_controller.h"

#include "core/data.h"
#include "platform/engine/engine.h"
#include "platform/services/localization.h"
#include "platform/services/preferences.h"
#include "shell/canvas_manager.h"

namespace arbook {

InfoController::InfoController() {
  AddAction("Back", [this] { Back(); });
}

bool InfoController::IsDue() {
  return Preferences::GetInt("InfoScreens") != 1 && Preferences::GetInt("TodayScreens") != 1;
}

Object* InfoController::OpenIfDue() {
  RectTransform* container = Data::canvasContainer();
  if (!IsDue() || !container || !Data::infoUI()) return nullptr;
  return Instantiate(Data::infoUI().name, container->object());
}

void InfoController::OnFirstFrame() {
  // The base step binds the buttons to their operations, so without it Back would not be reachable
  // by a tap.
  Controller::OnFirstFrame();
  const LocalizationManager& loc = LocalizationManager::Current();
  const FontPtr& font = Data::font();
  auto set = [&](const Ref<Text>& ref, const char* key) {
    if (Text* t = ref.get()) {
      t->SetText(loc.Translate(key));
      t->SetFont(font);
    }
  };
  set(txtOk, "UI_ok");
  set(warningTxt, "UI_cautionText");
  set(toggleTxt, "UI_toggleText");

  Text* warning = warningTxt.get();
  if (font == Data::engFont()) {
    if (warning) warning->SetLineSpacing(1.3f);
  } else {
    if (warning) warning->SetLineSpacing(1.7f);
    if (font != Data::chnFont())
      if (Text* t = toggleTxt.get()) CanvasManager::EditTextProp(RectTransformOf(t));
  }
}

void InfoController::ToggleAct(bool toggler) { Preferences::SetInt("InfoScreens", toggler ? 1 : 0); }

void InfoController::Back() { Destroy(object()); }

// Written here and not in Back, so a screen removed by CanvasManager::StartUI also counts as
// shown.
void InfoController::OnDestroy() { Preferences::SetInt("TodayScreens", 1); }

}  // namespace arbook
