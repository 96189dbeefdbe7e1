#include "scenes/app_main.h"

#include "platform/engine/engine.h"
#include "scenes/base_scene.h"
#include "scenes/shell/permission_scene.h"
#include "scenes/shell/splash_scene.h"

namespace arbook {

void RegisterApp(Engine& engine) {
  RegisterPermissionScene(engine);
  RegisterSplashScene(engine);
  RegisterBaseScene(engine);
}

// The permission screen comes first; it opens "Splash", which brings in the base scene.
void StartApp(Engine& engine) { engine.scenes().LoadScene(kPermissionSceneName); }

}  // namespace arbook
