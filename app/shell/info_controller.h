#pragma once
// InfoController: the caution screen laid over the scan screen. It shows at most once per run
// ("TodayScreens"), and never again once the user switched it off ("InfoScreens") until the
// app's version changes.
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "shell/controller.h"

namespace arbook {

class InfoController : public Controller {
 public:
  const char* Kind() const override { return "InfoController"; }

  InfoController();

  // ---- set in the template ----
  Ref<Text> warningTxt;
  Ref<Text> toggleTxt;
  Ref<Text> txtOk;
  Ref<Toggle> tog;

  // Bound to the toggle's value change.
  void ToggleAct(bool toggler);
  // Closes the screen.
  void Back();

  // Whether the caution screen may show now (neither switched off nor shown in this run).
  static bool IsDue();
  // Places the caution screen over the current screen when it is due; the scan screen calls
  // it at its first frame when it is not in book-list mode. Null when not due.
  static Object* OpenIfDue();

 protected:
  void OnFirstFrame() override;
  void OnDestroy() override;
};

}  // namespace arbook
