/*
 * Brings a host from its options to a configured process. ResolveHostSettings merges the layers
 * into one Settings, and SetUpHostPlatform checks the directories and then publishes the result to
 * process-wide state: current settings, application environment, sim devices, log sinks,
 * preferences and screen defaults. PlatformReset closes the preferences, drops the sinks and
 * restores the camera defaults when the run ends.
 */
#include "hosts/common/host_setup.h"

#include "hosts/common/data_leftovers.h"
#include "hosts/common/host_platform.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "platform/render/camera.h"
#include "platform/services/application.h"
#include "platform/ui/canvas.h"
#include "platform/services/debug_log.h"
#include "platform/engine/diagnostics.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/services/preferences.h"

namespace arbook {

namespace fs = std::filesystem;

// The layers are built up in a local copy, each overwriting the one before, so a content URL from
// the flags wins over the environment's. `out` is assigned only after validation and stays
// untouched on failure.
bool ResolveHostSettings(const HostFacts& facts, const Settings::EnvLookup& env, Settings& out, std::string& error) {
  Settings s;
  if (facts.settingsFile) {
    if (const ErrorOr<void> loaded = s.LoadFile(*facts.settingsFile); !loaded) {
      error = loaded.error().message();
      return false;
    }
  }
  s.LoadEnvironment(env);
  if (facts.contentUrl) s.contentUrl = *facts.contentUrl;
  if (facts.accountUrl) s.accountUrl = *facts.accountUrl;
  if (facts.dataDir) s.dataDir = *facts.dataDir;
  if (facts.camera) s.camera = *facts.camera;
  if (const ErrorOr<void> valid = s.Validate(); !valid) {
    error = valid.error().message();
    return false;
  }
  out = std::move(s);
  return true;
}

// The checks that can fail come before the first process-wide change, so a false return leaves the
// current settings and sinks alone, though the data directory may have been created by then.
bool SetUpHostPlatform(const Settings& settings, const HostFacts& facts, std::ostream& err, std::string& error) {
  if (settings.dataDir.empty()) {
    error = "no data directory";
    return false;
  }
  std::error_code ec;
  fs::create_directories(settings.dataDir, ec);
  // This test decides, not the result of create_directories: a directory that already exists
  // passes, and a plain file in its place fails.
  if (!fs::is_directory(settings.dataDir, ec)) {
    error = "cannot create the data directory " + settings.dataDir;
    return false;
  }
  if (const std::string keyFile = HostKeyFile(settings); !keyFile.empty()) {
    const fs::path data = fs::weakly_canonical(settings.dataDir, ec);
    const fs::path key = fs::weakly_canonical(keyFile, ec);
    // The paths are compared part by part, after links and ".." are resolved. With data in
    // /home/a/data, the key /home/a/data/k/key uses up every part of the data path and is refused,
    // while /home/a/data2/key differs at the last part and is accepted.
    auto [d, k] = std::mismatch(data.begin(), data.end(), key.begin(), key.end());
    // The key protects what the data directory holds, so it must not live there.
    if (d == data.end()) {
      error = "the key file must be outside the data directory";
      return false;
    }
  }
  Settings::Current() = settings;

  AppEnvironment& environment = Application::environment();
  // Starts from a fresh value, so nothing set by an earlier run in the same process remains.
  environment = AppEnvironment{};
  environment.persistentDataPath = settings.dataDir;
  if (facts.version) environment.version = *facts.version;
  environment.assetsPath = facts.assetsDir ? *facts.assetsDir : DefaultAssetsPath();

  // The device facts no host has a real backend for yet come from the options, through the sims.
  SimServiceSet& device = SimServices();
  device.language.Set(SystemLanguageName(facts.lang));
  device.reachability.SetOnline(!facts.offline);
  device.permissions.Reset();
  for (const std::string& p : facts.denied) device.permissions.Deny(p);

  DebugLog::SetSink([&err](const std::string& line) { err << "log: " << line << std::endl; });
  if (facts.verbose) Diagnostics::SetSink([&err](const std::string& line) { err << "diag: " << line << std::endl; });

  // After the sinks, so that what the clean-up and the preferences find is said.
  RemoveDataLeftovers(settings.dataDir);
  // Must follow the clean-up, which takes away an empty folder standing where this file belongs.
  Preferences::Open((fs::path(settings.dataDir) / "prefs").string());

  Canvas::SetDefaultScreenSize({static_cast<float>(facts.screenWidth), static_cast<float>(facts.screenHeight)});
  Camera::SetDefaults(settings.cameraIntrinsics, facts.screenWidth, facts.screenHeight);
  return true;
}

// The sinks hold a reference to the host's error stream, so they are dropped here, before that
// stream goes.
PlatformReset::~PlatformReset() {
  Preferences::Close();
  DebugLog::SetSink(nullptr);
  Diagnostics::SetSink(nullptr);
  Camera::SetDefaults(CameraIntrinsics{}, 1080, 1920);
}

// A program at /opt/app/bin/host gives /opt/app/share/arbook. When the link to the program cannot
// be read, the path is relative to the working directory.
std::string DefaultAssetsPath() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "share/arbook";
  return fs::weakly_canonical(exe.parent_path() / ".." / "share" / "arbook", ec).string();
}

}  // namespace arbook
