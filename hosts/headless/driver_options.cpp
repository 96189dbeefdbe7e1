#include "driver_options.h"

#include <charconv>
#include <cmath>

namespace arbook::headless {

const char* const kDriverUsage =
    "usage: arbook-headless [options] [SCRIPT]\n"
    "Runs the app without a window, one frame per step, driven by SCRIPT or standard input.\n"
    "  --data DIR            persistent data directory (created if missing; default: a fresh\n"
    "                        temporary directory, removed at exit)\n"
    "  --settings FILE       settings file (TOML)\n"
    "  --content-url URL     content server base address\n"
    "  --account-url URL     account service base address\n"
    "  --assets DIR          the app's assets (default: ../share/arbook beside the program)\n"
    "  --screen WxH          screen size in pixels (1080x1920)\n"
    "  --lang CODE           system language (en)\n"
    "  --offline             start without network reachability\n"
    "  --deny PERMISSION     refuse a permission (repeatable)\n"
    "  --dt SECONDS          frame time of one step (1/60)\n"
    "  --version STRING      the app's version string\n"
    "  --verbose             print diagnostics of the engine and backends on standard error\n"
    "Exit status: 0 all expectations held, 1 one failed, 2 bad script or option.\n";

namespace {

bool ParseScreen(const std::string& s, int& w, int& h) {
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  auto whole = [](std::string_view part, int& out) {
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    return !part.empty() && ec == std::errc() && ptr == part.data() + part.size() && out > 0 && out <= 16384;
  };
  std::string_view view(s);
  return whole(view.substr(0, x), w) && whole(view.substr(x + 1), h);
}

bool ParseSeconds(const std::string& s, double& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out) && out > 0 && out <= 10;
}

}  // namespace

bool ParseDriverOptions(const std::vector<std::string>& args, DriverOptions& out, std::string& error) {
  DriverOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0 || arg == "--") {
      if (arg == "--" && i + 1 < args.size()) arg = args[++i];
      if (o.scriptPath) {
        error = "more than one SCRIPT: " + *o.scriptPath + " and " + arg;
        return false;
      }
      o.scriptPath = arg;
      continue;
    }
    std::optional<std::string> inlineValue;
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    auto flag = [&]() {
      if (inlineValue) {
        error = "option " + arg + " takes no value";
        return false;
      }
      return true;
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
      return true;
    };
    auto optional = [&](std::optional<std::string>& field) {
      std::string v;
      if (!value(v)) return false;
      if (v.empty() && arg != "--version") {
        error = "option " + arg + " needs a value";
        return false;
      }
      field = v;
      return true;
    };

    std::string v;
    if (arg == "--data") {
      if (!optional(o.dataDir)) return false;
    } else if (arg == "--settings") {
      if (!optional(o.settingsFile)) return false;
    } else if (arg == "--content-url") {
      if (!optional(o.contentUrl)) return false;
    } else if (arg == "--account-url") {
      if (!optional(o.accountUrl)) return false;
    } else if (arg == "--assets") {
      if (!optional(o.assetsDir)) return false;
    } else if (arg == "--version") {
      if (!optional(o.version)) return false;
    } else if (arg == "--screen") {
      if (!value(v)) return false;
      if (!ParseScreen(v, o.screenWidth, o.screenHeight)) {
        error = "option --screen wants WIDTHxHEIGHT in pixels, not \"" + v + "\"";
        return false;
      }
    } else if (arg == "--lang") {
      if (!value(o.lang)) return false;
      if (o.lang.empty()) {
        error = "option --lang needs a language code";
        return false;
      }
    } else if (arg == "--offline") {
      if (!flag()) return false;
      o.offline = true;
    } else if (arg == "--deny") {
      if (!value(v)) return false;
      o.denied.push_back(v);
    } else if (arg == "--dt") {
      if (!value(v)) return false;
      if (!ParseSeconds(v, o.dt)) {
        error = "option --dt wants seconds above 0 and at most 10, not \"" + v + "\"";
        return false;
      }
    } else if (arg == "--verbose") {
      if (!flag()) return false;
      o.verbose = true;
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

}  // namespace arbook::headless
