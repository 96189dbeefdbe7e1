/*
 * Runs one script against the app inside this process and turns the outcome into an exit status.
 * DriverMain parses the command line and hands over to RunDriver, which resolves the settings,
 * parses the script, opens the camera, picks a data directory and sets up the platform, in that
 * order, then builds the engine and the services around it. A setup step that fails writes its
 * reason to the error stream and returns kExitBadScript. After that the script runner's status is
 * the result, unless an exception turns it into kExitFailed.
 */
#include "driver.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "hosts/common/host_camera.h"
#include "hosts/common/host_platform.h"
#include "hosts/common/host_setup.h"
#include "platform/engine/background_work.h"
#include "platform/engine/engine.h"
#include "platform/backends/sim/recording_web_client.h"
#include "platform/engine/service.h"
#include "platform/media/microphone_poll_hook.h"
#include "script_parser.h"
#include "screenshot_command.h"
#include "script_runner.h"
#include "target_command.h"
#include "ui_hooks.h"

namespace arbook::headless {

namespace fs = std::filesystem;

namespace {

// A data directory made for one run when none is given; removed when the run ends.
class TemporaryDirectory {
 public:
  // mkdtemp replaces the X's in the buffer with a unique suffix, so pattern holds the real path
  // afterwards. path_ is set only on success, which keeps the destructor from removing a directory
  // this object did not make.
  bool Create(std::string& error) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "arbook-headless-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      error = "cannot create a temporary data directory under " + base.string();
      return false;
    }
    path_ = pattern;
    return true;
  }
  ~TemporaryDirectory() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

bool ReadScript(const DriverOptions& o, std::istream& in, Script& script, const ScriptParser& parser,
                std::string& error) {
  if (!o.scriptPath || *o.scriptPath == "-") return parser.Parse(in, script, error);
  std::ifstream file(*o.scriptPath, std::ios::binary);
  if (!file) {
    error = "cannot read script " + *o.scriptPath;
    return false;
  }
  return parser.Parse(file, script, error);
}

}  // namespace

std::string DefaultAssetsPath() { return arbook::DefaultAssetsPath(); }

int RunDriver(const DriverOptions& options, const AppEntry& app, DriverStreams streams,
              const Settings::EnvLookup& env) {
  std::ostream& err = streams.err;
  // Declared first, so it is destroyed last, after the engine, the camera and the scratch
  // directory.
  PlatformReset reset;

  const HostFacts& facts = options.facts;
  Settings settings;
  std::string error;
  if (!ResolveHostSettings(facts, env, settings, error)) {
    err << "arbook-headless: " << error << "\n";
    return kExitBadScript;
  }

  ScriptParser parser;
  // Extensions must add their syntax before ReadScript, because the whole script is parsed in one
  // go before anything else starts.
  for (auto& ext : app.extensions)
    if (ext.addSyntax) ext.addSyntax(parser);
  Script script;
  if (!ReadScript(options, streams.in, script, parser, error)) {
    err << "arbook-headless: " << error << "\n";
    return kExitBadScript;
  }

  // A camera source is opened before the platform is set up, so that the 3D camera starts from
  // intrinsics that fit its pictures.
  HostCamera camera;
  if (const std::string source = settings.camera; !source.empty() && !camera.Open(source, settings, error)) {
    err << "arbook-headless: " << (facts.camera ? "--camera" : "camera") << ": " << error << "\n";
    return kExitBadScript;
  }

  // Lives outside the try block, so the engine and its services are gone before the directory is
  // removed. With a data directory in the settings it stays empty and its destructor does nothing.
  TemporaryDirectory scratch;
  if (settings.dataDir.empty()) {
    if (!scratch.Create(error)) {
      err << "arbook-headless: " << error << "\n";
      return kExitBadScript;
    }
    settings.dataDir = scratch.path();
  }
  if (!SetUpHostPlatform(settings, facts, err, error)) {
    err << "arbook-headless: " << error << "\n";
    return kExitBadScript;
  }

  int status = kExitOk;
  try {
    Engine engine;
    HostWeb web(engine);
    HostDeviceServices devices(settings, /*desktop=*/false);
    // The app's requests pass a recorder on their way to libcurl, so that a script can check
    // that a run made none (`expect requests 0`).
    std::optional<RecordingWebClient> recorder;
    // Declared after the recorder so that it is destroyed first, while the recorder it was given
    // still exists. Both stay empty when there is no web client.
    std::optional<ScopedService<WebClient>> recorderSlot;
    if (WebClient* client = web.client()) {
      recorder.emplace(*client);
      recorderSlot.emplace(*recorder);
    }
    UiHooks ui(engine);
    MicrophonePollHook microphone(engine);
    HostCamera::Installation cameraInstalled = camera.Install(engine);
    ScriptRunner::Options runOptions;
    runOptions.dt = static_cast<float>(options.dt);
    runOptions.dataDir = settings.dataDir;
    // Looks the client up on each call rather than holding a pointer. Either an active request or
    // pending background work counts as busy.
    runOptions.backgroundBusy = [] {
      WebClient* client = Service<WebClient>::Get();
      return (client && client->activeCount() > 0) || BackgroundWork::Pending() > 0;
    };
    runOptions.requestCount = [&recorder]() -> std::size_t { return recorder ? recorder->calls().size() : 0; };
    ScriptRunner runner(engine, runOptions, streams.out, err);
    AddScreenshotCommand(runner, ScriptFolder(options.scriptPath.value_or("")));
    AddCompareDrawingCommand(runner);
    AddTargetCommand(runner);
    for (auto& ext : app.extensions)
      if (ext.addCommands) ext.addCommands(runner);
    // Checked before registerApp and startApp, so a script with an unsupported command ends
    // without the app having started.
    if (!runner.CheckSupported(script, error)) {
      err << "arbook-headless: " << error << "\n";
      return kExitBadScript;
    }
    if (app.registerApp) app.registerApp(engine);
    if (app.startApp) app.startApp(engine);
    status = runner.Run(script);
    // Flushed here and in the handler below, so the script's output comes out ahead of a failure
    // message.
    streams.out.flush();
  } catch (const std::exception& e) {
    // The app must not throw out of its start or its frames; if it does, the run failed.
    streams.out.flush();
    err << "arbook-headless: the app failed: " << e.what() << "\n";
    status = kExitFailed;
  }
  return status;
}

int DriverMain(int argc, char** argv, const AppEntry& app) {
  std::vector<std::string> args(argv + 1, argv + argc);
  DriverOptions options;
  std::string error;
  if (!ParseDriverOptions(args, options, error)) {
    std::cerr << "arbook-headless: " << error << "\n" << kDriverUsage;
    return kExitBadScript;
  }
  if (options.help) {
    std::cout << kDriverUsage;
    return kExitOk;
  }
  return RunDriver(options, app, {std::cin, std::cout, std::cerr});
}

}  // namespace arbook::headless
