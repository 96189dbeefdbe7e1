#include "scenes/app_main.h"

#include "platform/engine.h"
#include "scenes/base_scene.h"

namespace arbook {

void RegisterApp(Engine& engine) { RegisterBaseScene(engine); }

void StartApp(Engine& engine) { engine.scenes().LoadScene("BaseScene"); }

}  // namespace arbook
