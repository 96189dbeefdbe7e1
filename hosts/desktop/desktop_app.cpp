#include "desktop_app.h"

#include <exception>
#include <iostream>

#include "audio_output.h"
#include "desktop_host.h"
#include "desktop_window.h"
#include "display_loss.h"
#include "hosts/common/host_camera.h"
#include "hosts/common/host_platform.h"
#include "hosts/common/host_setup.h"
#include "platform/backends/sdl/sdl_microphone.h"
#include "platform/engine/engine.h"
#include "platform/engine/service.h"

namespace arbook::desktop {

int RunDesktop(const DesktopOptions& options, const DesktopApp& app, std::ostream& err,
               const Settings::EnvLookup& env, const RunLimits& limits) {
  PlatformReset reset;
  HostFacts facts = options.facts;
  facts.lang = LanguageCode(facts.lang, env);
  // A desktop has no runtime permission dialog: what it has, the app may use.
  facts.denied.clear();

  Settings settings;
  std::string error;
  if (!ResolveHostSettings(facts, env, settings, error)) {
    err << "arbook: " << error << "\n";
    return kExitBadOption;
  }
  if (settings.dataDir.empty()) settings.dataDir = DefaultDataDir(env);
  if (settings.dataDir.empty()) {
    err << "arbook: no data directory: set HOME or XDG_DATA_HOME, or give --data DIR\n";
    return kExitCannotRun;
  }

  // The camera is opened before the platform is set up, so that the 3D camera starts from
  // intrinsics that fit its pictures.
  HostCamera camera;
  if (const std::string source = settings.camera; !source.empty() && !camera.Open(source, settings, error)) {
    err << "arbook: " << (facts.camera ? "--camera" : "camera") << ": " << error << "\n";
    return kExitBadOption;
  }

  WindowConfig config;
  config.width = options.windowWidth;
  config.height = options.windowHeight;
  config.screenWidth = facts.screenWidth;
  config.screenHeight = facts.screenHeight;
  DesktopWindow window;
  if (!window.Open(config, error)) {
    err << "arbook: no display (" << error << "); run scripts/run for the headless tour\n";
    return kExitCannotRun;
  }

  if (!SetUpHostPlatform(settings, facts, err, error)) {
    err << "arbook: " << error << "\n";
    return kExitCannotRun;
  }

  try {
    AudioOutput audio;
    if (limits.audio) audio.Open();
    // The capture device opens only while a capture runs; without one the app records nothing.
    sdl::SdlMicrophone microphone;
    ScopedService<MicrophoneService> microphoneSlot(microphone);
    Engine engine;
    HostWeb web(engine);
    HostDeviceServices devices(settings, /*desktop=*/true);
    HostCamera::Installation cameraInstalled = camera.Install(engine);
    DesktopHost host(engine, window, &audio);
    host.KeepShown(limits.shown != nullptr);
    if (app.registerApp) app.registerApp(engine);
    if (app.startApp) app.startApp(engine);
    // Should the display go away, the app still leaves as the close button would.
    DisplayLossGuard displayLoss([&engine] { engine.Close(); });
    if (limits.drive) {
      limits.drive(engine, host);
    } else if (limits.frames < 0) {
      host.Run({}, facts.verbose);
    } else {
      const float dt = limits.dt > 0 ? limits.dt : 1.0f / DesktopHost::kMaxFps;
      for (long long i = 0; i < limits.frames; ++i)
        if (!host.Frame(dt)) break;
    }
    if (limits.shown) *limits.shown = host.shown();
  } catch (const std::exception& e) {
    // The app must not throw out of its start or its frames; if it does, the run failed.
    err << "arbook: the app failed: " << e.what() << "\n";
    return kExitCannotRun;
  }
  return kExitOk;
}

int DesktopMain(int argc, char** argv, const DesktopApp& app) {
  std::vector<std::string> args(argv + 1, argv + argc);
  DesktopOptions options;
  std::string error;
  if (!ParseDesktopOptions(args, options, error)) {
    std::cerr << "arbook: " << error << "\n" << kDesktopUsage;
    return kExitBadOption;
  }
  if (options.help) {
    std::cout << kDesktopUsage;
    return kExitOk;
  }
  return RunDesktop(options, app, std::cerr);
}

}  // namespace arbook::desktop
