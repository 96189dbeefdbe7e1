#pragma once
// The base scene "BaseScene": the registry, the UI canvas with the container every screen and
// popup is placed in, the shared audio source, the character container, and what each
// subsystem adds to the scene.
namespace arbook {

class Engine;
class Scene;
class Data;

void RegisterBaseScene(Engine& engine);
void BuildBaseScene(Scene& scene);

// What each subsystem puts into the base scene and the registry; each lives beside the
// templates of its subsystem in app/scenes.
void AddShellToBaseScene(Scene& scene, Data& data);
void AddContentToBaseScene(Scene& scene, Data& data);
void AddColoringToBaseScene(Scene& scene, Data& data);

}  // namespace arbook
