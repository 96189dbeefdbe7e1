#include "desktop_options.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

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
    "  --version STRING      the app's version string\n"
    "  --verbose             print diagnostics of the engine and backends on standard error\n"
    "Exit status: 0 after the app quits or the window closes, 1 when it cannot run, 2 for a bad\n"
    "option.\n";

namespace {

const char* Lookup(const Settings::EnvLookup& env, const char* name) {
  const char* v = env ? env(name) : std::getenv(name);
  return (v && *v) ? v : nullptr;
}

bool ParseSize(const std::string& s, int& w, int& h) {
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  auto whole = [](std::string_view part, int& out) {
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    return !part.empty() && ec == std::errc() && ptr == part.data() + part.size() && out > 0 && out <= 16384;
  };
  std::string_view view(s);
  return whole(view.substr(0, x), w) && whole(view.substr(x + 1), h);
}

}  // namespace

bool ParseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out, std::string& error) {
  DesktopOptions o;
  o.facts.lang.clear();
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      error = "unexpected argument " + arg;
      return false;
    }
    std::optional<std::string> inlineValue;
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    auto flag = [&]() {
      if (!inlineValue) return true;
      error = "option " + arg + " takes no value";
      return false;
    };
    auto value = [&](std::string& v) {
      if (inlineValue) {
        v = *inlineValue;
      } else if (i + 1 < args.size()) {
        v = args[++i];
      } else {
        error = "option " + arg + " needs a value";
        return false;
      }
      if (v.empty() && arg != "--version") {
        error = "option " + arg + " needs a value";
        return false;
      }
      return true;
    };
    auto optional = [&](std::optional<std::string>& field) {
      std::string v;
      if (!value(v)) return false;
      field = v;
      return true;
    };

    HostFacts& f = o.facts;
    std::string v;
    if (arg == "--data") {
      if (!optional(f.dataDir)) return false;
    } else if (arg == "--settings") {
      if (!optional(f.settingsFile)) return false;
    } else if (arg == "--content-url") {
      if (!optional(f.contentUrl)) return false;
    } else if (arg == "--account-url") {
      if (!optional(f.accountUrl)) return false;
    } else if (arg == "--assets") {
      if (!optional(f.assetsDir)) return false;
    } else if (arg == "--version") {
      if (!optional(f.version)) return false;
    } else if (arg == "--lang") {
      if (!value(f.lang)) return false;
    } else if (arg == "--window") {
      if (!value(v)) return false;
      if (!ParseSize(v, o.windowWidth, o.windowHeight)) {
        error = "option --window wants WIDTHxHEIGHT in pixels, not \"" + v + "\"";
        return false;
      }
    } else if (arg == "--offline") {
      if (!flag()) return false;
      f.offline = true;
    } else if (arg == "--verbose") {
      if (!flag()) return false;
      f.verbose = true;
    } else if (arg == "--help") {
      if (!flag()) return false;
      o.help = true;
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  out = std::move(o);
  return true;
}

std::string DefaultDataDir(const Settings::EnvLookup& env) {
  if (const char* xdg = Lookup(env, "XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/arbook";
  if (const char* home = Lookup(env, "HOME"); home && home[0] == '/') return std::string(home) + "/.local/share/arbook";
  return {};
}

std::string LanguageCode(const std::string& langOption, const Settings::EnvLookup& env) {
  if (!langOption.empty()) return langOption;
  const char* lang = Lookup(env, "LC_ALL");
  if (!lang) lang = Lookup(env, "LC_MESSAGES");
  if (!lang) lang = Lookup(env, "LANG");
  if (!lang) return "en";
  std::string_view code(lang);
  if (code == "C" || code.starts_with("C.") || code == "POSIX") return "en";
  return std::string(code);
}

}  // namespace arbook::desktop
