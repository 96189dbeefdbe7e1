/*
 * Holds the one environment record behind the static accessors, passes a quit request to the
 * current engine if there is one, and turns language codes into names.
 */
#include "platform/services/application.h"

#include <cctype>

#include "platform/engine/engine.h"

namespace arbook {

AppEnvironment& Application::environment() {
  static AppEnvironment env;
  return env;
}

void Application::Quit() {
  if (Engine* e = Engine::Current()) e->Quit();
}

std::string SystemLanguageName(const std::string& code) {
  std::string c;
  for (char ch : code) {
    // Only the part before the first separator counts: "zh-CN" becomes "zh" and gives "Chinese".
    if (ch == '_' || ch == '-' || ch == '.') break;
    c += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  if (c == "ko" || c == "kor" || c == "korean") return "Korean";
  if (c == "zh" || c == "chn" || c == "chinese") return "Chinese";
  if (c == "ja" || c == "japanese") return "Japanese";
  if (c == "fr" || c == "french") return "French";
  if (c == "de" || c == "german") return "German";
  if (c == "es" || c == "spanish") return "Spanish";
  return "English";
}

}  // namespace arbook
