#pragma once
// The command line of arbook, the desktop app:
//   arbook [options]
// Options take their value as the next word or after "=" (--window=720x1280).
#include <string>
#include <vector>

#include "hosts/common/host_setup.h"
#include "platform/services/settings.h"

namespace arbook::desktop {

struct DesktopOptions {
  HostFacts facts;    // lang stays empty unless --lang names one
  int windowWidth = 540;
  int windowHeight = 960;
  bool help = false;
};

// False with a message naming the option for an unknown option, a missing or bad value, or a
// stray word.
bool ParseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out, std::string& error);

// The persistent data directory when no layer names one: $XDG_DATA_HOME/arbook when that is an
// absolute path, else $HOME/.local/share/arbook; empty when neither is usable.
std::string DefaultDataDir(const Settings::EnvLookup& env = {});

// The system language code: --lang when given, else the locale the C library would use for
// messages (LC_ALL, LC_MESSAGES, LANG; "C", "POSIX" or none mean "en").
std::string LanguageCode(const std::string& langOption, const Settings::EnvLookup& env = {});

extern const char* const kDesktopUsage;

}  // namespace arbook::desktop
