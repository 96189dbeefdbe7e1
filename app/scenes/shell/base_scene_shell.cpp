#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/templates.h"
#include "scenes/base_scene.h"
#include "scenes/shell/about_ui.h"
#include "scenes/shell/info_ui.h"
#include "scenes/shell/main_ui.h"
#include "scenes/shell/popup_ui.h"
#include "shell/canvas_manager.h"
#include "shell/local_manager.h"

namespace arbook {

// The screen switcher, the language manager and the shell's screen templates.
void AddShellToBaseScene(Scene& scene) {
  Templates& templates = Engine::Current()->templates();
  templates.Register("MainUI", BuildMainUI);
  templates.Register("PopupUI", BuildPopupUI);
  templates.Register("AboutUI", BuildAboutUI);
  templates.Register("InfoUI", BuildInfoUI);

  // The language manager starts before the screen switcher: the first screen, built when the
  // switcher starts, applies the saved language through it.
  scene.CreateRoot("LocalManager")->AddComponent<LocalManager>();
  scene.CreateRoot("CanvasManager")->AddComponent<CanvasManager>();
}

}  // namespace arbook
