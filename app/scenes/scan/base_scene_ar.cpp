#include "platform/engine/scene.h"
#include "scan/ar/dynamic_data_set_loader.h"
#include "scenes/base_scene.h"

namespace arbook {

// The AR camera and the target data-set loader, whose object holds the per-book containers.
void AddArToBaseScene(Scene& scene) {
  Object* camera = scene.CreateRoot("arCam");
  auto* loader = scene.CreateRoot("DynamicDataSetLoader")->AddComponent<DynamicDataSetLoader>();
  loader->arCam = camera;
}

}  // namespace arbook
