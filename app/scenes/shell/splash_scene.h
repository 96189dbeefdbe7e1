#pragma once
// The start-up scene "Splash": the version line, the progress bar and the warning panel shown
// when the content cannot be had.
namespace arbook {

class Engine;
class Scene;

void RegisterSplashScene(Engine& engine);
void BuildSplashScene(Scene& scene);

}  // namespace arbook
