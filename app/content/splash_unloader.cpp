/*
 * Asks once for "Splash" to be unloaded, and does nothing with fewer than two scenes.
 */
#include "content/splash_unloader.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace arbook {

void SplashUnloader::OnFirstFrame() {
  SceneManager& scenes = Engine::Current()->scenes();
  if (scenes.sceneCount() >= 2) scenes.UnloadSceneAsync("Splash");
}

}  // namespace arbook
