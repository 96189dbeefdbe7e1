#pragma once
// The platform's debug log: the app writes its few lines here; the host decides where they
// go (the driver prints them as "log: LINE").
#include <functional>
#include <string>

namespace arbook {

class DebugLog {
 public:
  static void Log(const std::string& line);
  static void SetSink(std::function<void(const std::string&)> sink);
};

}  // namespace arbook
