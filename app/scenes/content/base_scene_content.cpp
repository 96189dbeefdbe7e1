#include "content/asset_manager.h"
#include "content/splash_unloader.h"
#include "content/video_manager.h"
#include "platform/engine/scene.h"
#include "platform/media/video_player.h"
#include "scenes/base_scene.h"

namespace arbook {

// The video collection with the shared video player, the page media store, and the step that
// ends the start-up scene.
void AddContentToBaseScene(Scene& scene) {
  Object* video = scene.CreateRoot("VideoManager");
  video->AddComponent<VideoPlayer>();
  video->AddComponent<VideoManager>();

  scene.CreateRoot("AssetManager")->AddComponent<AssetManager>();
  scene.CreateRoot("SplashUnloader")->AddComponent<SplashUnloader>();
}

}  // namespace arbook
