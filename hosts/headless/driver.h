#pragma once
// The driver's run: settings, the platform facts, the app, then the script. The app and any
// extra commands are handed in, so tests run the driver in-process on a scene of their own.
//
// Order: settings (file, environment, flags) -> read and parse the whole script -> data
// directory, preferences, permissions, screen -> engine and UI hooks -> app registered,
// commands checked -> app started -> commands run. Anything wrong before the first frame ends
// with exit status 2 and a message on the error stream.
#include <functional>
#include <iosfwd>
#include <vector>

#include "driver_options.h"
#include "platform/services/settings.h"

namespace arbook {
class Engine;
}

namespace arbook::headless {

class ScriptParser;
class ScriptRunner;

// Commands a later part of the driver adds: their syntax, then their handlers.
struct DriverExtension {
  std::function<void(ScriptParser&)> addSyntax;
  std::function<void(ScriptRunner&)> addCommands;
};

struct AppEntry {
  std::function<void(Engine&)> registerApp;
  std::function<void(Engine&)> startApp;
  std::vector<DriverExtension> extensions;
};

struct DriverStreams {
  std::istream& in;   // the script when no SCRIPT file is named
  std::ostream& out;  // dump output, "quit"
  std::ostream& err;  // "log: ...", "FAIL line N: ...", errors
};

// The exit status of one run.
int RunDriver(const DriverOptions& options, const AppEntry& app, DriverStreams streams,
              const Settings::EnvLookup& env = {});

// main(): parses argv (exit 2 naming a bad option) and runs.
int DriverMain(int argc, char** argv, const AppEntry& app);

// ../share/arbook beside the running program.
std::string DefaultAssetsPath();

}  // namespace arbook::headless
