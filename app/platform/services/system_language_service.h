#pragma once
// The system language service (Service<SystemLanguageService>): the device's language as the
// platform names it ("English", "Korean", "Chinese", ...). The sim follows the host's --lang.
#include <string>

#include "platform/engine/service.h"

namespace arbook {

class SystemLanguageService {
 public:
  static constexpr const char* kServiceName = "system language";
  virtual ~SystemLanguageService() = default;
  virtual const std::string& language() const = 0;
};

}  // namespace arbook
