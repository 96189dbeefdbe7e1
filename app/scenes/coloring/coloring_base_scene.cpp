/*
 * Registers BuildColorUI with the current engine's templates under "ColorUI", the string
 * BuildBaseScene stores in p_ColorUI.
 */
#include "platform/engine/engine.h"
#include "platform/engine/templates.h"
#include "scenes/base_scene.h"
#include "scenes/coloring/color_ui.h"

namespace arbook {

// The colouring screen's template.
void AddColoringToBaseScene(Scene& scene) {
  (void)scene;
  Engine::Current()->templates().Register("ColorUI", BuildColorUI);
}

}  // namespace arbook
