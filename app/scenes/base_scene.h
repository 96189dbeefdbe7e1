#pragma once
#include "platform/engine/math.h"
// The base scene "BaseScene": the registry, the UI canvas with the container every screen and
// popup is placed in, the shared audio source, the character container, and what each
// subsystem adds to the scene.
namespace arbook {

class Engine;
class Scene;

void RegisterBaseScene(Engine& engine);
// Where the character container stands: in front of the AR camera, which sits at the origin.
inline constexpr Vector3 kCharacterContainerPosition{0, -0.25f, 3.2f};
void BuildBaseScene(Scene& scene);

// What each subsystem puts into the base scene: its objects and the templates it registers.
// Each lives beside the templates of its subsystem (app/scenes/shell, content, scan, coloring,
// account, characters).
void AddShellToBaseScene(Scene& scene);
void AddContentToBaseScene(Scene& scene);
void AddArToBaseScene(Scene& scene);
void AddColoringToBaseScene(Scene& scene);
void AddAccountToBaseScene(Scene& scene);
void AddCharactersToBaseScene(Scene& scene);

}  // namespace arbook
