// The app's own localization table: complete, unique, and holding every key the screens ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "asset_paths.h"
#include "platform/services/localization.h"

namespace arbook {
namespace {

using testing::AssetPath;

class LocalizationTable : public ::testing::Test {
 protected:
  void SetUp() override {
    result_ = loc_.LoadFromFile(AssetPath("localization.tsv"));
    ASSERT_TRUE(result_.fileRead);
  }
  LocalizationManager loc_;
  LocalizationLoadResult result_;
};

TEST_F(LocalizationTable, EveryLineIsATermWithAllThreeTexts) {
  EXPECT_TRUE(result_.skippedLines.empty());
  ASSERT_GT(loc_.Keys().size(), 50u);
  for (const std::string& key : loc_.Keys()) {
    EXPECT_EQ(key.rfind("UI_", 0), 0u) << key;
    for (std::string_view lang : LocalizationManager::kLanguages) {
      std::string text = loc_.TextFor(key, lang);
      EXPECT_FALSE(text.empty()) << key << " " << lang;
      EXPECT_EQ(text.find_first_not_of(" \n"), 0u) << key << " " << lang << " starts blank";
    }
  }
}

TEST_F(LocalizationTable, NoKeyIsListedTwice) {
  // Read the raw file: the loader keeps the first of two equal keys, so only the file tells.
  std::ifstream in(AssetPath("localization.tsv"), std::ios::binary);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "key\teng\tkor\tchn");
  std::set<std::string> seen;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    std::string key = line.substr(0, line.find('\t'));
    EXPECT_TRUE(seen.insert(key).second) << "duplicate " << key;
  }
  EXPECT_EQ(static_cast<std::size_t>(lines), loc_.Keys().size());
}

// The keys each screen asks the table for by name.
struct ScreenKeys {
  const char* screen;
  std::vector<std::string> keys;
};

const std::vector<ScreenKeys>& RequiredKeys() {
  static const std::vector<ScreenKeys> table = {
      {"popup", {"UI_ok", "UI_yes", "UI_no"}},
      {"main menu", {"UI_quitapp", "UI_AR_Start"}},
      {"about",
       {"UI_about_btnMain", "UI_about_btnScan", "UI_about_btnChara", "UI_about_btnColor",
        "UI_about_btnInfo", "UI_about_comp_title", "UI_about_inform"}},
      {"caution", {"UI_ok", "UI_cautionText", "UI_toggleText"}},
      {"book list", {"UI_PlayDefTxt", "UI_PlayRecTxt"}},
      {"colouring",
       {"UI_color_Clear", "UI_color_Save", "UI_color_Share", "UI_color_ClearAsk", "UI_color_Saved"}},
      {"account service",
       {"UI_error_login_ID", "UI_error_login_PW", "UI_error_login_Email", "UI_error_empty_ID",
        "UI_error_empty_PW", "UI_error_empty_Name", "UI_error_empty_Email", "UI_error_wrong_ID",
        "UI_error_wrong_Email", "UI_error_used_ID", "UI_error_used_Email"}},
      {"account screen", {"UI_LoginTitle", "UI_RegisterTitle", "UI_RegiErrorNet"}},
      {"start-up warning", {"UI_splash_Offline", "UI_splash_Quit"}},
  };
  return table;
}

TEST_F(LocalizationTable, HoldsEveryKeyTheScreensAskFor) {
  for (const ScreenKeys& screen : RequiredKeys()) {
    for (const std::string& key : screen.keys) EXPECT_TRUE(loc_.HasTerm(key)) << screen.screen << ": " << key;
  }
}

// The account screen localizes its texts by object name. These are the text objects of its
// template (input-field hints, button labels, error lines, member labels); the typed text of
// an input field is "foLo_Text" and the member values are "foLo_...Field".
TEST_F(LocalizationTable, HoldsATermForEveryAccountScreenTextName) {
  const char* names[] = {
      "txt_IDHint",       "txt_PWHint",        "toLo_txt_IDHint",   "toLo_txt_PWHint",
      "txt_NameHint",     "txt_EmailHint",     "txt_LoginError",    "txt_RegisterError",
      "txt_lLogin",       "txt_lRegister",     "txt_lFindAccount",  "txt_rRegister",
      "txt_rLogin",       "txt_NameLabel",     "txt_EMailLabel",    "txt_DateLabel",
      "txt_Logout",       "txt_ChangePW",      "noLo_ScreenExplainTxt", "foLo_NameField",
      "foLo_EMailField",  "foLo_DateField",    "foLo_Text",
  };
  int translated = 0;
  for (const char* name : names) {
    NameTerm term = TermForObjectName(name);
    if (term.kind != NameLocalization::Translate) continue;
    ++translated;
    EXPECT_TRUE(loc_.HasTerm(term.key)) << name << " -> " << term.key;
  }
  EXPECT_EQ(translated, 18);
}

// The about screen's sections list their lines as "UI_about_<section>_<n>", n from 1. The
// section heights depend on the count (up to 4, 5 or 6, 7 and more), so the table gives the
// sections counts from each of those bands.
TEST_F(LocalizationTable, AboutSectionsHaveNumberedLinesOfEachLengthBand) {
  struct Section {
    const char* name;
    int lines;
  } sections[] = {{"main", 6}, {"scan", 7}, {"chara", 5}, {"color", 8}, {"info", 4}};
  std::set<int> bands;
  for (const Section& s : sections) {
    for (int i = 1; i <= s.lines; ++i) {
      std::string key = "UI_about_" + std::string(s.name) + "_" + std::to_string(i);
      EXPECT_TRUE(loc_.HasTerm(key)) << key;
    }
    std::string past = "UI_about_" + std::string(s.name) + "_" + std::to_string(s.lines + 1);
    EXPECT_FALSE(loc_.HasTerm(past)) << past;
    bands.insert(s.lines <= 4 ? 0 : s.lines <= 6 ? 1 : 2);
  }
  EXPECT_EQ(bands.size(), 3u);
}

TEST_F(LocalizationTable, MultiLineTextsBreakInEveryLanguage) {
  for (std::string_view lang : LocalizationManager::kLanguages) {
    std::string caution = loc_.TextFor("UI_cautionText", lang);
    EXPECT_EQ(std::count(caution.begin(), caution.end(), '\n'), 2) << lang;
    std::string inform = loc_.TextFor("UI_about_inform", lang);
    EXPECT_EQ(std::count(inform.begin(), inform.end(), '\n'), 1) << lang;
  }
}

}  // namespace
}  // namespace arbook
