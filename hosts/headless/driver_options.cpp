/*
 * Parses the headless driver's command line. Each word is either the script path, allowed once, or
 * an option, which goes to ReadHostOption first and is handled here when that does not know it.
 * Parsing stops at the first error, and `out` is written only when everything was accepted.
 */
#include "driver_options.h"

#include <charconv>
#include <cmath>

#include "hosts/common/option_reader.h"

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
    "  --camera SOURCE       recognise AR targets in a camera source's pictures: a video device\n"
    "                        (/dev/videoN), a video file or a folder of pictures (DIR[@FPS]);\n"
    "                        over the settings file's camera and ARBOOK_CAMERA\n"
    "  --verbose             print diagnostics of the engine and backends on standard error\n"
    "Exit status: 0 all expectations held, 1 one failed, 2 bad script or option.\n";

namespace {

// True only when the whole string is a number above 0 and at most 10. from_chars stops at the
// first character it cannot read, so "0.5s" and "1/60" leave `ptr` short of the end and are
// refused. `out` may be changed even then: "11" is stored before the range check turns it down.
bool ParseSeconds(const std::string& s, double& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out) && out > 0 && out <= 10;
}

}  // namespace

bool ParseDriverOptions(const std::vector<std::string>& args, DriverOptions& out, std::string& error) {
  DriverOptions o;
  OptionReader r(args);
  while (r.Next()) {
    const std::string& arg = r.name();
    if (r.positional()) {
      if (o.scriptPath) {
        error = "more than one SCRIPT: " + *o.scriptPath + " and " + arg;
        return false;
      }
      o.scriptPath = arg;
      continue;
    }
    std::string v;
    bool ok = true;
    // True means the option was recognised, even when its value was bad; `ok` carries that.
    if (ReadHostOption(r, o.facts, ok, error)) {
      // one of the options every host takes
    } else if (arg == "--screen") {
      ok = r.Size(o.facts.screenWidth, o.facts.screenHeight, error);
    } else if (arg == "--deny") {
      ok = r.NonEmpty(v, error);
      // Given twice, the option adds two entries. A failed read also appends, but the return below
      // then discards `o`.
      o.facts.denied.push_back(v);
    } else if (arg == "--dt") {
      ok = r.Value(v, error);
      // The number goes straight into `o.dt`; a refused one is dropped together with `o`.
      if (ok && !ParseSeconds(v, o.dt)) {
        error = "option --dt wants seconds above 0 and at most 10, not \"" + v + "\"";
        ok = false;
      }
    } else if (arg == "--help") {
      ok = r.Flag(error);
      // Parsing goes on after --help, so a bad option behind it still ends in an error instead of
      // the usage alone.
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

}  // namespace arbook::headless
