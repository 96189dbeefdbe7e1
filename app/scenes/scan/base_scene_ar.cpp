#include "platform/engine/scene.h"
#include "platform/render/camera.h"
#include "scan/ar/dynamic_data_set_loader.h"
#include "scenes/base_scene.h"

namespace arbook {

// The AR camera (the main 3D camera) and the target data-set loader, whose object holds the
// per-book containers.
void AddArToBaseScene(Scene& scene) {
  Object* camera = scene.CreateRoot("arCam");
  // The main camera the 3D content (the character stage's figures) is seen through.
  camera->AddComponent<Camera>();
  auto* loader = scene.CreateRoot("DynamicDataSetLoader")->AddComponent<DynamicDataSetLoader>();
  loader->arCam = camera;
}

}  // namespace arbook
