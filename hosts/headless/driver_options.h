#pragma once
// The command line of arbook-headless:
//   arbook-headless [options] [SCRIPT]
// Options take their value as the next word or after "=" (--dt=0.1). SCRIPT "-" or none
// reads standard input.
#include <optional>
#include <string>
#include <vector>

namespace arbook::headless {

struct DriverOptions {
  std::optional<std::string> dataDir;
  std::optional<std::string> settingsFile;
  std::optional<std::string> contentUrl;
  std::optional<std::string> accountUrl;
  std::optional<std::string> assetsDir;
  std::optional<std::string> version;
  std::optional<std::string> scriptPath;
  int screenWidth = 1080;
  int screenHeight = 1920;
  std::string lang = "en";
  bool offline = false;
  std::vector<std::string> denied;
  double dt = 1.0 / 60;
  bool verbose = false;
  bool help = false;
};

// False with a message naming the option for an unknown option, a missing or bad value, or a
// second SCRIPT.
bool ParseDriverOptions(const std::vector<std::string>& args, DriverOptions& out, std::string& error);

extern const char* const kDriverUsage;

}  // namespace arbook::headless
