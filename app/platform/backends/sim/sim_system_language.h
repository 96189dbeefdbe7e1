#pragma once
// Sim backend of the system language service (SystemLanguageService,
// services/system_language_service.h).
// Implements:
//   - the language the host's --lang names (SystemLanguageName), "English" by default.
#include <string>

#include "platform/services/system_language_service.h"

namespace arbook {

class SimSystemLanguage final : public SystemLanguageService {
 public:
  const std::string& language() const override { return language_; }
  void Set(std::string platformName) { language_ = std::move(platformName); }

 private:
  std::string language_ = "English";
};

}  // namespace arbook
