#pragma once
// The command line of arbook-headless:
//   arbook-headless [options] [SCRIPT]
// Options take their value as the next word or after "=" (--dt=0.1). SCRIPT "-" or none
// reads standard input.
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/host_setup.h"

namespace arbook::headless {

struct DriverOptions {
  HostFacts facts;  // what every host takes, and the driver's --screen and --deny
  std::optional<std::string> scriptPath;
  double dt = 1.0 / 60;
  bool help = false;
};

// False with a message naming the option for an unknown option, a missing or bad value, or a
// second SCRIPT.
bool ParseDriverOptions(const std::vector<std::string>& args, DriverOptions& out, std::string& error);

extern const char* const kDriverUsage;

}  // namespace arbook::headless
