#pragma once
// Facts about the running app and its device, set by the host at start-up (and by the driver's
// commands): where the persistent data lives, the version string, the system language,
// whether the internet is reachable. Quit() asks the host to end.
#include <string>

namespace arbook {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct AppEnvironment {
  std::string persistentDataPath;
  std::string version = "1.0.0";
  // The device language as the platform names it ("English", "Korean", "Chinese", ...).
  std::string systemLanguage = "English";
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  // The app's own read-only assets (fonts, localization table, UI pictures, sounds).
  std::string assetsPath;
};

class Application {
 public:
  static AppEnvironment& environment();
  static const std::string& persistentDataPath() { return environment().persistentDataPath; }
  static const std::string& version() { return environment().version; }
  static const std::string& systemLanguage() { return environment().systemLanguage; }
  static NetworkReachability internetReachability() { return environment().reachability; }
  static const std::string& assetsPath() { return environment().assetsPath; }
  static void Quit();
};

// Maps a language code such as "en", "ko_KR" or "zh-CN" to the platform's language name.
std::string SystemLanguageName(const std::string& code);

}  // namespace arbook
