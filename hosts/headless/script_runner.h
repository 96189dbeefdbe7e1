#pragma once
// ScriptRunner: carries out a parsed driver script against a running engine, one frame per
// step with a fixed dt. Commands are looked up in a table of handlers, so a later part of the
// driver (the sim AR kit, the offscreen renderer) adds its command with AddCommand. A command
// the script uses without a handler makes the whole script refused before any frame runs.
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "platform/engine/math.h"
#include "script_parser.h"

namespace arbook {
class Engine;
}

namespace arbook::headless {

struct CommandResult {
  enum class Status { Ok, Failed, Quit };
  Status status = Status::Ok;
  std::string message;  // for Failed: what was expected and what was found

  static CommandResult Ok() { return {}; }
  static CommandResult Fail(std::string message) { return {Status::Failed, std::move(message)}; }
  static CommandResult Quit() { return {Status::Quit, {}}; }
};

// Exit statuses of the driver.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadScript = 2;

class ScriptRunner {
 public:
  struct Options {
    float dt = 1.0f / 60;
    std::string dataDir;  // the data directory `expect file` looks in
    // True while the platform works in the background on the app's behalf (web transfers).
    // Frames then take at least dt of wall time, so that frame time cannot outrun the
    // network: `until X 10` waits at most about 10 real seconds for a download.
    std::function<bool()> backgroundBusy;
    // How many web requests the app has made so far (`expect requests N`).
    std::function<std::size_t()> requestCount;
  };
  using Handler = std::function<CommandResult(ScriptRunner& runner, const Command& cmd)>;

  // Handles every built-in command but `target` and `screenshot` (which the driver adds, see
  // screenshot_command.h).
  ScriptRunner(Engine& engine, Options options, std::ostream& out, std::ostream& err);

  void AddCommand(const std::string& name, Handler handler);
  bool Handles(const std::string& name) const { return handlers_.count(name) != 0; }
  // False, with "line N: NAME: not available yet", when a command has no handler.
  bool CheckSupported(const Script& script, std::string& error) const;

  // Runs the commands in order. kExitOk when every expectation held or the app quit ("quit"
  // is printed); kExitFailed at the first failure, after "FAIL line N: ..." on the error
  // stream; kExitBadScript when a command has no handler (nothing runs then).
  int Run(const Script& script);

  // --- For command handlers.
  Engine& engine() { return engine_; }
  const Options& options() const { return options_; }
  std::ostream& out() { return out_; }
  std::ostream& err() { return err_; }

  // One frame; false when the app has asked to quit.
  bool Frame();
  // N frames; false as soon as the app has asked to quit.
  bool Frames(long long n);
  // Frames whose dt add up to at least `seconds`.
  long long FramesFor(double seconds) const;

  // Nothing when the expectation holds; otherwise the state found ("inactive", "missing",
  // "text \"Hi\"", "count 3").
  std::optional<std::string> Check(const Expectation& e);

  // The primary pointer as the device reports it.
  void SetPointer(Vector2 position, bool down);
  Vector2 pointerPosition() const { return pointer_; }
  bool pointerDown() const { return pointerDown_; }

 private:
  void AddBuiltins();
  std::optional<std::string> CheckFile(const Expectation& e) const;
  std::optional<std::string> CheckPref(const Expectation& e) const;

  Engine& engine_;
  Options options_;
  std::ostream& out_;
  std::ostream& err_;
  std::map<std::string, Handler> handlers_;
  Vector2 pointer_;
  bool pointerDown_ = false;
  std::chrono::steady_clock::time_point lastFrameEnd_{};
};

}  // namespace arbook::headless
