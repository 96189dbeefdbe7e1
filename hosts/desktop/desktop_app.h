#pragma once
// The desktop app's run: options, settings, the window (before anything else, so that a
// machine without a display says so at once), the platform facts, the speakers, then the app
// in the frame loop. The app is handed in, so tests run the whole wiring on a scene of theirs.
#include <functional>
#include <iosfwd>

#include "desktop_options.h"
#include "platform/media/picture_codec.h"

namespace arbook {
class Engine;
}
namespace arbook::desktop {
class DesktopHost;
}

namespace arbook::desktop {

constexpr int kExitOk = 0;
constexpr int kExitCannotRun = 1;
constexpr int kExitBadOption = 2;

struct DesktopApp {
  std::function<void(Engine&)> registerApp;
  std::function<void(Engine&)> startApp;
};

struct RunLimits {
  long long frames = -1;  // stop after this many frames; -1 runs until the window closes
  float dt = 0;           // a fixed frame time instead of the measured one (with `frames`)
  bool audio = true;
  Picture* shown = nullptr;  // receives what the window showed in the last frame
  // When set, it runs the frames itself (host.Frame, host.Run) in place of the loop, once the
  // app has started (tests that drive the real app in its window).
  std::function<void(Engine&, DesktopHost&)> drive;
};

int RunDesktop(const DesktopOptions& options, const DesktopApp& app, std::ostream& err,
               const Settings::EnvLookup& env = {}, const RunLimits& limits = {});

// main(): parses argv (exit 2 naming a bad option) and runs.
int DesktopMain(int argc, char** argv, const DesktopApp& app);

}  // namespace arbook::desktop
