#include "content/asset_manager.h"
#include "content/video_manager.h"
#include "platform/engine/scene.h"
#include "platform/media/video_player.h"
#include "scenes/base_scene.h"

namespace arbook {

// The video collection with the shared video player, and the page media store.
void AddContentToBaseScene(Scene& scene) {
  Object* video = scene.CreateRoot("VideoManager");
  video->AddComponent<VideoPlayer>();
  video->AddComponent<VideoManager>();

  scene.CreateRoot("AssetManager")->AddComponent<AssetManager>();
}

}  // namespace arbook
