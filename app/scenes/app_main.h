#pragma once
// The app as a host starts it: every scene and template registered with the engine, then the
// first scene loaded. Hosts (the headless driver, the desktop app) and scenario tests call
// these after setting the platform facts (data directory, settings, devices).
namespace arbook {

class Engine;

void RegisterApp(Engine& engine);
// Loads the first scene; it is built at the end of the next frame.
void StartApp(Engine& engine);

}  // namespace arbook
