/*
 * Parses the desktop command line and works out the data directory and language when no option
 * gives them. ParseDesktopOptions offers each option to ReadHostOption first and handles only
 * --window and --help itself. The two fallbacks read the environment through Lookup, so a caller
 * can put its own lookup in place of the process environment.
 */
#include "desktop_options.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "hosts/common/option_reader.h"

namespace arbook::desktop {

const char* const kDesktopUsage =
    "usage: arbook [options]\n"
    "Runs the app in a window.\n"
    "  --data DIR            persistent data directory (created if missing;\n"
    "                        default: $XDG_DATA_HOME/arbook or ~/.local/share/arbook)\n"
    "  --settings FILE       settings file (TOML)\n"
    "  --content-url URL     content server base address\n"
    "  --account-url URL     account service base address\n"
    "  --assets DIR          the app's assets (default: ../share/arbook beside the program)\n"
    "  --window WxH          window size in pixels (540x960); the screen stays 1080x1920\n"
    "  --lang CODE           system language (default: from $LANG)\n"
    "  --offline             start without network reachability\n"
    "  --camera SOURCE       the camera: a video device (/dev/videoN), a video file or a folder\n"
    "                        of pictures (DIR[@FPS]); over the settings file's camera and\n"
    "                        ARBOOK_CAMERA; without one the sim AR kit runs\n"
    "  --version STRING      the app's version string\n"
    "  --verbose             print diagnostics of the engine and backends on standard error\n"
    "Exit status: 0 after the app quits or the window closes, 1 when it cannot run, 2 for a bad\n"
    "option.\n";

namespace {

// An empty variable counts as unset, so an empty LC_ALL lets LC_MESSAGES decide.
const char* Lookup(const Settings::EnvLookup& env, const char* name) {
  const char* v = env ? env(name) : std::getenv(name);
  return (v && *v) ? v : nullptr;
}

}  // namespace

bool ParseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out, std::string& error) {
  // Filled locally and moved to `out` at the end, so a failed parse leaves the caller's options
  // untouched.
  DesktopOptions o;
  // LanguageCode asks the environment only when this is empty; a default left here would hide the
  // user's locale.
  o.facts.lang.clear();
  OptionReader r(args);
  while (r.Next()) {
    const std::string& arg = r.name();
    if (r.positional()) {
      error = "unexpected argument " + arg;
      return false;
    }
    bool ok = true;
    // The result tells whether the option was recognised, `ok` whether its value was good.
    if (ReadHostOption(r, o.facts, ok, error)) {
      // one of the options every host takes
    } else if (arg == "--window") {
      ok = r.Size(o.windowWidth, o.windowHeight, error);
    } else if (arg == "--help") {
      ok = r.Flag(error);
      o.help = true;
    } else {
      error = "unknown option " + arg;
      ok = false;
    }
    if (!ok) return false;
  }
  out = std::move(o);
  return true;
}

std::string DefaultDataDir(const Settings::EnvLookup& env) {
  // A relative path is passed over, since it would depend on the working directory.
  if (const char* xdg = Lookup(env, "XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/arbook";
  if (const char* home = Lookup(env, "HOME"); home && home[0] == '/') return std::string(home) + "/.local/share/arbook";
  return {};
}

std::string LanguageCode(const std::string& langOption, const Settings::EnvLookup& env) {
  if (!langOption.empty()) return langOption;
  // The first variable that is set decides alone: LC_ALL=C gives "en" even when LANG is
  // de_DE.UTF-8.
  const char* lang = Lookup(env, "LC_ALL");
  if (!lang) lang = Lookup(env, "LC_MESSAGES");
  if (!lang) lang = Lookup(env, "LANG");
  if (!lang) return "en";
  std::string_view code(lang);
  if (code == "C" || code.starts_with("C.") || code == "POSIX") return "en";
  // The locale is returned whole, so de_DE.UTF-8 keeps its territory and encoding.
  return std::string(code);
}

}  // namespace arbook::desktop
