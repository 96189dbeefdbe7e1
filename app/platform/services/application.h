#pragma once
// Facts about the running app, set by the host at start-up: where the persistent data lives,
// the version string, the app's own assets. The device's facts (system language, whether the
// internet is reachable) are services (system_language_service.h, reachability_service.h),
// read here under the names the app's code uses. Quit() asks the host to end.
#include <string>

#include "platform/services/reachability_service.h"
#include "platform/services/system_language_service.h"

namespace arbook {

struct AppEnvironment {
  std::string persistentDataPath;
  std::string version = "1.0.0";
  // The app's own read-only assets (fonts, localization table, UI pictures, sounds).
  std::string assetsPath;
};

class Application {
 public:
  static AppEnvironment& environment();
  static const std::string& persistentDataPath() { return environment().persistentDataPath; }
  static const std::string& version() { return environment().version; }
  static const std::string& systemLanguage() { return Service<SystemLanguageService>::Current().language(); }
  static NetworkReachability internetReachability() { return Service<ReachabilityService>::Current().reachability(); }
  static const std::string& assetsPath() { return environment().assetsPath; }
  static void Quit();
};

// Maps a language code such as "en", "ko_KR" or "zh-CN" to the platform's language name.
std::string SystemLanguageName(const std::string& code);

}  // namespace arbook
