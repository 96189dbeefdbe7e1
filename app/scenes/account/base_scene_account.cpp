/*
 * Registers the account screen's builder as "LoginUI"; the current engine must exist before this
 * is called.
 */
#include "platform/engine/engine.h"
#include "platform/engine/templates.h"
#include "scenes/account/login_ui.h"
#include "scenes/base_scene.h"

namespace arbook {

// The account screen's template.
void AddAccountToBaseScene(Scene& scene) {
  (void)scene;
  Engine::Current()->templates().Register("LoginUI", BuildLoginUI);
}

}  // namespace arbook
