#pragma once
// The app's first scene, "Permission": the permission request screen.
namespace arbook {

class Engine;
class Scene;

inline constexpr const char* kPermissionSceneName = "Permission";

void RegisterPermissionScene(Engine& engine);
void BuildPermissionScene(Scene& scene);

}  // namespace arbook
