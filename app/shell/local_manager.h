#pragma once
// LocalManager: applies a UI language everywhere. The language is never kept as a code in
// memory: the localization package holds it for translations, and the registry's current font
// tells the screens which language they show.
#include <string>

#include "platform/engine/component.h"

namespace arbook {

class LocalManager : public Component {
 public:
  const char* Kind() const override { return "LocalManager"; }

  // "eng", "kor" or "chn"; another code leaves the font as it is.
  void SetLanguage(const std::string& lang);
  // Re-labels the open main menu; popups and other screens take the language when next built.
  void Relocalize();
};

}  // namespace arbook
