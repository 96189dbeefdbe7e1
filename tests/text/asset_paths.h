#pragma once
// Where the app's authored assets live in the source tree, and the font list read from it.
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace arbook::testing {

inline std::string AssetPath(const std::string& name) { return std::string(ARBOOK_ASSETS_DIR) + "/" + name; }

struct FontEntry {
  std::string name;
  std::string path;
};

// fonts.txt: "lang<TAB>name<TAB>path" per line, '#' comments.
inline std::map<std::string, FontEntry> ReadFontList() {
  std::map<std::string, FontEntry> fonts;
  std::ifstream in(AssetPath("fonts.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string lang, name, path;
    if (std::getline(fields, lang, '\t') && std::getline(fields, name, '\t') && std::getline(fields, path)) {
      fonts[lang] = {name, path};
    }
  }
  return fonts;
}

}  // namespace arbook::testing
