#include "core/data.h"
#include "platform/scene.h"
#include "scenes/base_scene.h"

namespace arbook {

// The screen switcher, the language manager and the screen templates join here.
void AddShellToBaseScene(Scene& scene, Data& data) {
  (void)scene;
  (void)data;
}

}  // namespace arbook
