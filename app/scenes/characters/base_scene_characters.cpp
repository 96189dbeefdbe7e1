#include "characters/char_transform_handler.h"
#include "characters/transform_gesture.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/templates.h"
#include "scenes/base_scene.h"
#include "scenes/characters/character_cell.h"
#include "scenes/characters/character_ui.h"

namespace arbook {

// The stage's two templates and, on the character container, the gesture that turns and
// scales a character started from a list. The container stands in front of the AR camera
// (at the scene's origin, looking along z), where all six figures of a cover fit the view.
void AddCharactersToBaseScene(Scene& scene) {
  Templates& templates = Engine::Current()->templates();
  templates.Register("CharacterUI", BuildCharacterUI);
  templates.Register("CharacterCell", BuildCharacterCell);
  for (const auto& root : scene.roots()) {
    if (root->name != "CharacterContainer") continue;
    root->transform().SetLocalPosition(kCharacterContainerPosition);
    root->AddComponent<TransformGesture>();
    root->AddComponent<CharTransformHandler>();
  }
}

}  // namespace arbook
