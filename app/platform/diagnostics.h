#pragma once
// Diagnostics: where backends and the engine report their own trouble. Off unless a host
// turns it on (--verbose); never the app's debug log.
#include <functional>
#include <string>

namespace arbook {

class Diagnostics {
 public:
  static void Report(const std::string& line);
  static void SetSink(std::function<void(const std::string&)> sink);
};

}  // namespace arbook
