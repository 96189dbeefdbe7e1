#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/templates.h"
#include "platform/render/camera.h"
#include "scan/ar/dynamic_data_set_loader.h"
#include "scan/scan_controller.h"
#include "scenes/base_scene.h"
#include "scenes/scan/scan_ui.h"
#include "shell/main_controller.h"

namespace arbook {

// The AR camera (the main 3D camera) and the target data-set loader, whose object holds the
// per-book containers; the scan screen's template; and the main menu's book list, a scan
// screen in list mode.
void AddArToBaseScene(Scene& scene) {
  Object* camera = scene.CreateRoot("arCam");
  // The main camera the 3D content (the character stage's figures) is seen through.
  camera->AddComponent<Camera>();
  auto* loader = scene.CreateRoot("DynamicDataSetLoader")->AddComponent<DynamicDataSetLoader>();
  loader->arCam = camera;
  Engine::Current()->templates().Register("ScanUI", BuildScanUI);
  MainController::prepareBookList = [](Object& bookList, Object& menu) {
    if (auto* scan = bookList.GetComponent<ScanController>()) {
      scan->listShow = true;
      scan->listShowMain = &menu;
    }
  };
}

}  // namespace arbook
