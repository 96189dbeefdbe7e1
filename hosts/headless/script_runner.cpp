/*
 * Plays a parsed script against the engine, one command after the other. Each command name leads
 * to a handler that feeds simulated input or services, steps frames as needed and returns Ok,
 * Failed or Quit; either of the last two ends the run. The handlers here step the engine through
 * Frame, which advances it by a fixed time and reports whether the app asked to quit. `expect` and
 * `until` share Check, which returns nothing when the expectation holds and otherwise a
 * description of what was found. Handlers rely on the parser for the number and order of a
 * command's arguments.
 */
#include "script_runner.h"

#include <cmath>
#include <filesystem>
#include <thread>

#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/engine/engine.h"
#include "platform/services/preferences.h"
#include "platform/ui/rect_transform.h"
#include "tree_dump.h"
#include "device_dump.h"
#include "widget_access.h"

namespace arbook::headless {

namespace {

using Status = CommandResult::Status;

// The words equal those in Expectation::State, and Check compares them as strings.
std::string ActiveState(const Object* obj) {
  if (!obj) return "missing";
  return obj->activeInHierarchy() ? "active" : "inactive";
}

CommandResult NotFound(const ObjectPath& path) { return CommandResult::Fail(path.text() + ": not found"); }

// The screen point of an object: the centre of its UI rectangle.
std::optional<Vector2> ScreenCentre(Object* obj) {
  RectTransform* rect = obj ? RectTransformOf(obj) : nullptr;
  if (!rect) return std::nullopt;
  return rect->ScreenRect().center();
}

// Press and release get a frame each, so the app sees the pointer down before it sees it up. A
// quit in the first frame skips the release, as the run ends there.
CommandResult Tap(ScriptRunner& r, Vector2 at) {
  r.SetPointer(at, true);
  if (!r.Frame()) return CommandResult::Quit();
  r.SetPointer(at, false);
  if (!r.Frame()) return CommandResult::Quit();
  return CommandResult::Ok();
}

CommandResult FrameOr(ScriptRunner& r) { return r.Frame() ? CommandResult::Ok() : CommandResult::Quit(); }

// Reads numbers i and i + 1 with no bounds check; the parser has made sure that they exist.
Vector2 PointOf(const Command& c, size_t i) {
  return {static_cast<float>(c.numbers[i]), static_cast<float>(c.numbers[i + 1])};
}

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, Options options, std::ostream& out, std::ostream& err)
    : engine_(engine), options_(std::move(options)), out_(out), err_(err) {
  AddBuiltins();
}

// The constructor has already registered the built-ins, so a later call with the same name
// replaces one.
void ScriptRunner::AddCommand(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }

// Looks through the whole script before its first command runs, so a missing handler is reported
// while the app is still untouched. This is separate from the parser's check, whose table knows
// more names than the built-ins cover.
bool ScriptRunner::CheckSupported(const Script& script, std::string& error) const {
  for (const Command& c : script.commands) {
    if (!Handles(c.name)) {
      error = "line " + std::to_string(c.line) + ": " + c.name + ": not available yet";
      return false;
    }
  }
  return true;
}

int ScriptRunner::Run(const Script& script) {
  std::string error;
  if (!CheckSupported(script, error)) {
    err_ << error << "\n";
    return kExitBadScript;
  }
  for (const Command& c : script.commands) {
    CommandResult result;
    try {
      result = handlers_.at(c.name)(*this, c);
    } catch (const std::exception& e) {
      // Nothing may throw into the frame loop; if something does, the run has failed.
      result = CommandResult::Fail(c.name + ": the app failed: " + e.what());
    }
    if (result.status == Status::Quit) {
      // The app quitting is a normal end: the remaining commands are skipped and the run counts as
      // passed, even if some of them were expectations.
      out_ << "quit" << std::endl;
      return kExitOk;
    }
    if (result.status == Status::Failed) {
      // Flushed before the error is written, so that output such as a dump comes ahead of the FAIL
      // line when both streams go to the same place.
      out_.flush();
      err_ << "FAIL line " << c.line << ": " << result.message << std::endl;
      return kExitFailed;
    }
  }
  return kExitOk;
}

bool ScriptRunner::Frame() {
  using Clock = std::chrono::steady_clock;
  // Frames normally run as fast as they can. While background work is busy they are held to real
  // time, since otherwise a script's frames could all pass before that work had any time to
  // finish.
  if (options_.backgroundBusy && options_.backgroundBusy()) {
    // Counted from the end of the previous step: with a dt of 1/60 the next one starts at least
    // 16.7 ms later. A late frame does not wait and is not made up for.
    auto due = lastFrameEnd_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.dt));
    if (Clock::now() < due) std::this_thread::sleep_until(due);
  }
  engine_.Step(options_.dt);
  // Recorded for unpaced frames too, so the pace is right from the first frame after background
  // work begins.
  lastFrameEnd_ = Clock::now();
  // The quit flag is read after the step, so the frame in which the app asks to quit has run in
  // full.
  return !engine_.quitRequested();
}

bool ScriptRunner::Frames(long long n) {
  for (long long i = 0; i < n; ++i)
    if (!Frame()) return false;
  return true;
}

// Rounds up, so that at least the given time passes: 0.02 s at a dt of 1/60 is 1.2 frames and
// becomes 2.
long long ScriptRunner::FramesFor(double seconds) const {
  if (seconds <= 0) return 0;
  // The small margin keeps 1 s at dt 1/60 at 60 frames despite float rounding.
  return static_cast<long long>(std::ceil(seconds / options_.dt - 1e-6));
}

void ScriptRunner::SetPointer(Vector2 position, bool down) {
  // Keeps a copy of what the engine was told. `move` and `wheel` reuse the button state and
  // `release` the position, so handlers should set the pointer through here and not on the input
  // directly.
  pointer_ = position;
  pointerDown_ = down;
  engine_.input().SetPointer(position, down);
}

// Goes through the kinds in three steps: those that need no single object, those for which a
// missing object is a valid answer, and those that read something from an object that must exist.
std::optional<std::string> ScriptRunner::Check(const Expectation& e) {
  switch (e.kind) {
    case ExpectKind::FileExists:
    case ExpectKind::FileMissing:
    case ExpectKind::FileSize: return CheckFile(e);
    case ExpectKind::Pref: return CheckPref(e);
    case ExpectKind::Requests: {
      // Without a counter even `requests 0` fails, because nothing can confirm it.
      if (!options_.requestCount) return "no record of requests";
      const std::size_t n = options_.requestCount();
      if (n == static_cast<std::size_t>(e.number)) return std::nullopt;
      return std::to_string(n);
    }
    case ExpectKind::Count: {
      // No match is simply a count of 0, so `count 0` can hold where other states would report
      // "missing".
      size_t n = e.path.MatchAll(engine_).size();
      if (n == static_cast<size_t>(e.number)) return std::nullopt;
      return "count " + std::to_string(n);
    }
    default: break;
  }

  Object* obj = e.path.First(engine_);
  switch (e.kind) {
    case ExpectKind::Exists:
      if (obj) return std::nullopt;
      return "missing";
    case ExpectKind::Missing:
      if (!obj) return std::nullopt;
      // When the object is there after all, the message also tells whether it is active.
      return ActiveState(obj);
    case ExpectKind::Active:
    case ExpectKind::Inactive: {
      // For a missing object this is "missing", which matches neither word, so `inactive` does not
      // hold for an object that does not exist.
      std::string state = ActiveState(obj);
      if (state == (e.kind == ExpectKind::Active ? "active" : "inactive")) return std::nullopt;
      return state;
    }
    default: break;
  }
  if (!obj) return "missing";

  switch (e.kind) {
    case ExpectKind::Interactable:
    case ExpectKind::Noninteractable: {
      auto interactable = ReadInteractable(obj);
      // An object without such a widget fails both states; it does not pass as noninteractable.
      if (!interactable) return "no interactable widget";
      if (*interactable == (e.kind == ExpectKind::Interactable)) return std::nullopt;
      return *interactable ? "interactable" : "noninteractable";
    }
    case ExpectKind::Text: {
      auto text = ReadText(obj);
      if (!text) return "no text";
      if (*text == e.text) return std::nullopt;
      return "text " + Quote(*text);
    }
    case ExpectKind::Image: {
      auto image = ReadImage(obj);
      if (!image) return "no image";
      if (*image == e.text) return std::nullopt;
      return image->empty() ? "image none" : "image " + *image;
    }
    case ExpectKind::Value: {
      auto value = ReadValue(obj);
      if (!value) return "no value";
      // Leaves room for float rounding: 0.3 held as a float is about 0.300000012 and still matches
      // a written 0.3.
      if (std::fabs(*value - e.number) <= 0.0001) return std::nullopt;
      return "value " + FormatNumber(*value);
    }
    default: break;
  }
  return "an unknown state";
}

std::optional<std::string> ScriptRunner::CheckFile(const Expectation& e) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::path(options_.dataDir) / e.subject;
  fs::file_status st = fs::status(p, ec);
  // The error code keeps file system errors from throwing. A path whose status cannot be read
  // counts as missing.
  bool exists = !ec && fs::exists(st);
  switch (e.kind) {
    case ExpectKind::FileExists: return exists ? std::nullopt : std::optional<std::string>("missing");
    case ExpectKind::FileMissing: return exists ? std::optional<std::string>("exists") : std::nullopt;
    default: break;
  }
  if (!exists) return "missing";
  // A folder satisfies `exists` but has no size to compare.
  if (!fs::is_regular_file(st)) return "no regular file";
  std::uintmax_t size = fs::file_size(p, ec);
  if (ec) return "an unreadable size";
  if (size == static_cast<std::uintmax_t>(e.number)) return std::nullopt;
  return "size " + std::to_string(size);
}

std::optional<std::string> ScriptRunner::CheckPref(const Expectation& e) const {
  // Asked first, because the reads below return a fallback for an absent key and could not tell it
  // from a stored value.
  if (!Preferences::HasKey(e.subject)) return "no value";
  // A key holds either a string or an int; a string key reads back the same under any
  // fallback, an int key gives the fallback.
  bool isString = Preferences::GetString(e.subject, "a") != "a" || Preferences::GetString(e.subject, "b") != "b";
  // Two fallbacks are needed: a stored "a" looks the same as the first one, but then differs from
  // "b". Only a key without a string follows both.
  if (isString) {
    std::string value = Preferences::GetString(e.subject);
    if (value == e.text) return std::nullopt;
    return Quote(value);
  }
  int value = Preferences::GetInt(e.subject);
  // The plain spelling is compared first; the parse below is needed only for other spellings.
  if (std::to_string(value) == e.text) return std::nullopt;
  // "+3" or "03" name the same int.
  try {
    size_t used = 0;
    long long wanted = std::stoll(e.text, &used);
    // `used` must cover the whole word, or "3x" would pass as 3. Words that are no number, or too
    // large, make stoll throw; the empty catch then lets the actual value be reported as a
    // mismatch.
    if (used == e.text.size() && wanted == value) return std::nullopt;
  } catch (const std::exception&) {
  }
  return std::to_string(value);
}

void ScriptRunner::AddBuiltins() {
  AddCommand("frames", [](ScriptRunner& r, const Command& c) {
    return r.Frames(static_cast<long long>(c.numbers[0])) ? CommandResult::Ok() : CommandResult::Quit();
  });

  AddCommand("wait", [](ScriptRunner& r, const Command& c) {
    return r.Frames(r.FramesFor(c.numbers[0])) ? CommandResult::Ok() : CommandResult::Quit();
  });

  AddCommand("until", [](ScriptRunner& r, const Command& c) {
    const Expectation& e = *c.expectation;
    const double seconds = c.numbers[0];
    // The limit is in frames, not clock time: the default 10 s at a dt of 1/60 is 600 frames,
    // however long they take.
    const long long limit = r.FramesFor(seconds);
    for (long long frame = 0;; ++frame) {
      // Tested before the first frame and again after the last, so an expectation that already
      // holds costs no frame, and a limit of 0 still gets one test.
      auto found = r.Check(e);
      if (!found) return CommandResult::Ok();
      if (frame >= limit)
        return CommandResult::Fail(e.Subject() + ": expected " + e.State() + " within " + FormatNumber(seconds) +
                                   " s, found " + *found);
      if (!r.Frame()) return CommandResult::Quit();
    }
  });

  AddCommand("expect", [](ScriptRunner& r, const Command& c) {
    const Expectation& e = *c.expectation;
    auto found = r.Check(e);
    if (!found) return CommandResult::Ok();
    return CommandResult::Fail(e.Subject() + ": expected " + e.State() + ", found " + *found);
  });

  AddCommand("tap", [](ScriptRunner& r, const Command& c) {
    Object* obj = c.path->First(r.engine());
    if (!obj) return NotFound(*c.path);
    auto centre = ScreenCentre(obj);
    if (!centre) return CommandResult::Fail(c.path->text() + ": has no screen rectangle");
    Vector2 at = *centre;
    // DX and DY shift the tap from the centre, for targets that are not in the middle of the
    // rectangle.
    if (c.numbers.size() == 2) at = at + PointOf(c, 0);
    return Tap(r, at);
  });

  AddCommand("tapxy", [](ScriptRunner& r, const Command& c) { return Tap(r, PointOf(c, 0)); });

  AddCommand("press", [](ScriptRunner& r, const Command& c) {
    r.SetPointer(PointOf(c, 0), true);
    return FrameOr(r);
  });

  AddCommand("move", [](ScriptRunner& r, const Command& c) {
    // Keeps the button as it was, so a move after `press` is a drag and otherwise only changes the
    // position.
    r.SetPointer(PointOf(c, 0), r.pointerDown());
    return FrameOr(r);
  });

  AddCommand("release", [](ScriptRunner& r, const Command&) {
    r.SetPointer(r.pointerPosition(), false);
    return FrameOr(r);
  });

  AddCommand("touches", [](ScriptRunner& r, const Command& c) {
    Input& input = r.engine().input();
    // The parser stores a word only for `off`; in the other forms `numbers` is filled.
    if (!c.words.empty()) {
      input.SetTouches({});
      return FrameOr(r);
    }
    Vector2 a = PointOf(c, 0), b = PointOf(c, 2);
    // The start points get a frame of their own, so the app sees where the touches begin before
    // they move.
    input.SetTouches({a, b});
    if (!r.Frame()) return CommandResult::Quit();
    if (c.numbers.size() == 9) {
      Vector2 a2 = PointOf(c, 4), b2 = PointOf(c, 6);
      int n = static_cast<int>(c.numbers[8]);
      for (int i = 1; i <= n; ++i) {
        // Runs from 1/N to 1, so the last frame is at the end points. With N = 4 the steps are
        // 0.25, 0.5, 0.75 and 1, five frames in all with the first. The touches stay down until
        // `touches off`.
        float t = static_cast<float>(i) / n;
        input.SetTouches({a + (a2 - a) * t, b + (b2 - b) * t});
        if (!r.Frame()) return CommandResult::Quit();
      }
    }
    return CommandResult::Ok();
  });

  AddCommand("key", [](ScriptRunner& r, const Command& c) {
    // "back" and "escape" share the last branch of the choice below.
    const std::string& key = c.words.empty() ? std::string("back") : c.words[0];
    // Escape is the desktop's back key, Enter its return key.
    const KeyCode code = key == "tab" ? KeyCode::Tab : key == "shifttab" ? KeyCode::BackTab
                         : key == "enter"                                ? KeyCode::Return
                                                                         : KeyCode::Back;
    r.engine().input().PressKey(code);
    return FrameOr(r);
  });

  AddCommand("wheel", [](ScriptRunner& r, const Command& c) {
    // The pointer moves there (as a mouse does before its wheel turns), then the wheel turns.
    r.SetPointer(PointOf(c, 0), r.pointerDown());
    // The wheel turns vertically only; the horizontal part is always 0.
    r.engine().input().Scroll({0, static_cast<float>(c.numbers[2])});
    return FrameOr(r);
  });

  AddCommand("type", [](ScriptRunner& r, const Command& c) {
    Object* obj = c.path->First(r.engine());
    if (!obj) return NotFound(*c.path);
    return TypeText(r, obj, c.path->text(), c.text);
  });

  AddCommand("select", [](ScriptRunner& r, const Command& c) {
    Object* obj = c.path->First(r.engine());
    if (!obj) return NotFound(*c.path);
    return SelectOption(r, obj, c.path->text(), static_cast<int>(c.numbers[0]));
  });

  AddCommand("toggle", [](ScriptRunner& r, const Command& c) {
    Object* obj = c.path->First(r.engine());
    if (!obj) return NotFound(*c.path);
    return SetToggle(r, obj, c.path->text(), c.words[0] == "on");
  });

  AddCommand("slide", [](ScriptRunner& r, const Command& c) {
    Object* obj = c.path->First(r.engine());
    if (!obj) return NotFound(*c.path);
    return Slide(r, obj, c.path->text(), c.numbers[0]);
  });

  // Runs no frame, and neither do `grant` and `mic`. A script that wants to see the app's reaction
  // has to run frames afterwards, with `until` for example.
  AddCommand("net", [](ScriptRunner&, const Command& c) {
    SimServices().reachability.SetOnline(c.words[0] == "online");
    return CommandResult::Ok();
  });

  AddCommand("grant", [](ScriptRunner&, const Command& c) {
    SimServices().permissions.Grant(c.words[0]);
    return CommandResult::Ok();
  });

  // What the sim microphone hears from the next frame on; a capture takes it in as frame
  // time passes (the driver polls the microphone each frame).
  AddCommand("mic", [](ScriptRunner&, const Command& c) {
    SimMicrophone& microphone = SimServices().microphone;
    // The parser lets through just "sine" and "silence", and only "sine" comes with a number, so
    // numbers[0] must not be read in the other branch.
    if (c.words[0] == "sine")
      microphone.HearSine(c.numbers[0]);
    else
      microphone.HearSilence();
    return CommandResult::Ok();
  });

  AddCommand("dump", [](ScriptRunner& r, const Command& c) {
    // With a path, only the tree of the first match is printed, without the devices, and a path
    // that matches nothing fails the run.
    if (!c.path) {
      DumpScenes(r.out(), r.engine());
      DumpDevices(r.out());
      return CommandResult::Ok();
    }
    Object* obj = c.path->First(r.engine());
    if (!obj) return NotFound(*c.path);
    DumpTree(r.out(), *obj);
    return CommandResult::Ok();
  });
}

}  // namespace arbook::headless
