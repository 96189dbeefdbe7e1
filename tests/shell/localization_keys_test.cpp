// Every term key the app's code asks the localization table for has a text in all three
// languages. The keys are collected from the sources themselves, so a key added to a screen
// without a table line fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/services/localization.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

// Quoted literals that are whole term keys ("UI_ok"); the bare prefix "UI_" that object-name
// terms are built from is not a key.
std::map<std::string, std::string> KeysInSources(const fs::path& root) {
  static const std::regex literal("\"(UI_[A-Za-z0-9_]+)\"");
  std::map<std::string, std::string> keys;  // key -> first file asking for it
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    for (std::sregex_iterator it(s.begin(), s.end(), literal), end; it != end; ++it)
      keys.emplace((*it)[1].str(), fs::relative(entry.path(), root).string());
  }
  return keys;
}

TEST(LocalizationKeys, EveryKeyTheCodeAsksForHasAllThreeTexts) {
  LocalizationManager table;
  ASSERT_TRUE(table.LoadFromFile(std::string(ARBOOK_ASSETS_DIR) + "/localization.tsv").fileRead);
  auto keys = KeysInSources(fs::path(ARBOOK_APP_DIR));
  // The shell alone asks for the popup, menu, about and caution keys.
  for (const char* own : {"UI_ok", "UI_yes", "UI_no", "UI_quitapp", "UI_AR_Start", "UI_about_inform",
                          "UI_about_info_4", "UI_cautionText", "UI_toggleText"})
    EXPECT_TRUE(keys.count(own)) << own << " is not asked for by the code";
  for (const auto& [key, file] : keys) {
    for (std::string_view lang : LocalizationManager::kLanguages)
      EXPECT_FALSE(table.TextFor(key, lang).empty()) << key << " (" << file << ") has no " << lang << " text";
  }
}

}  // namespace
}  // namespace arbook
