#include "scenes/account/base_scene_account.h"

#include "platform/engine/engine.h"
#include "platform/engine/templates.h"
#include "scenes/account/login_ui.h"

namespace arbook {

// The account screen's template.
void AddAccountToBaseScene(Scene& scene, Data& data) {
  (void)scene;
  (void)data;
  Engine::Current()->templates().Register("LoginUI", BuildLoginUI);
}

}  // namespace arbook
