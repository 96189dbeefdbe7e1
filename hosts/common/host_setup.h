#pragma once
// The platform set-up every host runs before it builds the app: settings from their layers,
// the data directory, the app's environment facts, the device facts the sim services hold
// (system language, reachability, permissions), preferences, the debug log and the diagnostics
// channel. Hosts differ only in where the facts come from (flags, a script).
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/settings.h"

namespace arbook {

struct HostFacts {
  std::optional<std::string> settingsFile;
  std::optional<std::string> contentUrl;
  std::optional<std::string> accountUrl;
  std::optional<std::string> dataDir;
  std::optional<std::string> assetsDir;
  std::optional<std::string> version;
  // A camera source (a video device, a video file or a folder of pictures), over the settings'
  // one: the real AR kit then recognises targets in its pictures instead of the sim kit taking
  // them from a script.
  std::optional<std::string> camera;
  std::string lang = "en";  // a language code ("en", "ko_KR"), mapped to the platform's name
  bool offline = false;
  bool verbose = false;
  std::vector<std::string> denied;  // permissions refused; everything else is granted
  int screenWidth = 1080;
  int screenHeight = 1920;
};

// Settings file, then the environment, then the flags; false with a message when a layer is
// bad. The data directory stays empty when no layer names one.
bool ResolveHostSettings(const HostFacts& facts, const Settings::EnvLookup& env, Settings& out, std::string& error);

// Creates settings.dataDir (which must be set) and makes the facts current: Settings,
// Application::environment(), the sims' language, reachability and permissions (the sim set
// must be installed), "<data>/prefs", the screen size of the canvas and
// of new cameras, and the cameras' intrinsics from the settings. The app's
// log lines go to `err` as "log: LINE", and with `verbose` diagnostics as "diag: LINE"; `err`
// must outlive the PlatformReset of the run.
bool SetUpHostPlatform(const Settings& settings, const HostFacts& facts, std::ostream& err, std::string& error);

// Puts the process-wide sinks and stores back as they were, whatever way a run ends.
struct PlatformReset {
  PlatformReset() = default;
  PlatformReset(const PlatformReset&) = delete;
  PlatformReset& operator=(const PlatformReset&) = delete;
  ~PlatformReset();
};

// ../share/arbook beside the running program.
std::string DefaultAssetsPath();

}  // namespace arbook
