#include "content/asset_manager.h"
#include "content/video_manager.h"
#include "core/data.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/media/video_player.h"
#include "scenes/base_scene.h"

namespace arbook {

namespace {

// Ends the start-up scene once the base scene runs. The AR layer takes this over when it
// unloads "Splash" after its target database has loaded.
class SplashUnloader : public Component {
 public:
  const char* Kind() const override { return "SplashUnloader"; }

 protected:
  void OnFirstFrame() override {
    SceneManager& scenes = Engine::Current()->scenes();
    if (scenes.sceneCount() >= 2) scenes.UnloadSceneAsync("Splash");
  }
};

}  // namespace

// The video collection with the shared video player, and the page media store.
void AddContentToBaseScene(Scene& scene, Data& data) {
  (void)data;
  Object* video = scene.CreateRoot("VideoManager");
  video->AddComponent<VideoPlayer>();
  video->AddComponent<VideoManager>();

  scene.CreateRoot("AssetManager")->AddComponent<AssetManager>();
  scene.CreateRoot("SplashUnloader")->AddComponent<SplashUnloader>();
}

}  // namespace arbook
