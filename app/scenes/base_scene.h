#pragma once
// The base scene "BaseScene": the registry, the UI canvas with the container every screen and
// popup is placed in, the shared audio source, the character container, and what each
// subsystem adds to the scene.
namespace arbook {

class Engine;
class Scene;

void RegisterBaseScene(Engine& engine);
void BuildBaseScene(Scene& scene);

// What each subsystem puts into the base scene: its objects and the templates it registers.
// Each lives beside the templates of its subsystem (app/scenes/shell, app/scenes/content, app/scenes/scan, app/scenes/coloring).
void AddShellToBaseScene(Scene& scene);
void AddContentToBaseScene(Scene& scene);
void AddArToBaseScene(Scene& scene);
void AddColoringToBaseScene(Scene& scene);

}  // namespace arbook
