/*
 * Checks how LocalizationManager loads tab-separated term tables and answers lookups, and how
 * TermForObjectName turns an object's name into a term key. The file-based tests write bytes to a
 * temporary directory, load them, and compare the load result with what Keys, TextFor and
 * Translate return afterwards. Translate depends on the language last set on the manager and falls
 * back, while TextFor is told its language and does not. One test installs an instance as the
 * shared current one and looks at what the accessor gives after that instance is gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/services/localization.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so loc_ starts without terms and in its initial
// language every time.
class LocalizationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // Two random numbers keep test processes running side by side apart. A clash would go
    // unnoticed, because create_directories accepts a directory that already exists.
    dir_ = fs::temp_directory_path() / ("arbook_loc_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    fs::path path = dir_ / name;
    // Binary mode keeps the bytes exact. Text mode on Windows would turn each line feed into CR LF
    // and spoil the line-ending test. The stream closes on return, so the file is complete before
    // the caller loads it.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path.string();
  }

  fs::path dir_;
  LocalizationManager loc_;
};

// Each row after UI_ok lacks something different: an empty cell in the middle, a row that ends
// early, and a row with just its last cell filled.
const char* kTable =
    "key\teng\tkor\tchn\n"
    "UI_ok\tOK\t확인\t确定\n"
    "UI_noKor\tHello\t\t你好\n"
    "UI_engOnly\tOnly English\n"
    "UI_chnOnly\t\t\t只有中文\n";

TEST_F(LocalizationFileTest, TranslatesInTheCurrentLanguageWithEnglishThenKeyFallback) {
  auto result = loc_.LoadFromFile(Write("t.tsv", kTable));
  ASSERT_TRUE(result.fileRead);
  // The row that stops after its English text still counts as a term and is not reported as
  // skipped.
  EXPECT_EQ(result.termCount, 4u);
  EXPECT_TRUE(result.skippedLines.empty());

  struct Case {
    const char* lang;
    const char* key;
    const char* expected;
  } cases[] = {
      {"eng", "UI_ok", "OK"},         {"kor", "UI_ok", "확인"},
      {"chn", "UI_ok", "确定"},       {"kor", "UI_noKor", "Hello"},
      {"chn", "UI_noKor", "你好"},    {"chn", "UI_engOnly", "Only English"},
      {"eng", "UI_chnOnly", "UI_chnOnly"}, {"chn", "UI_chnOnly", "只有中文"},
      {"kor", "UI_missing", "UI_missing"},
  };
  // For UI_noKor in kor the cell is empty, so the English "Hello" comes back. For UI_chnOnly in
  // eng there is no English either, so the key itself is returned, not the Chinese text.
  for (const Case& c : cases) {
    ASSERT_TRUE(loc_.SetCurrentLanguage(c.lang));
    EXPECT_EQ(loc_.Translate(c.key), c.expected) << c.lang << " " << c.key;
  }
  EXPECT_TRUE(loc_.HasTerm("UI_engOnly"));
  EXPECT_FALSE(loc_.HasTerm("UI_missing"));
  // TextFor reports the bare cell, here empty, where Translate gave "Hello".
  EXPECT_EQ(loc_.TextFor("UI_noKor", "kor"), "");
  EXPECT_EQ(loc_.Keys(), (std::vector<std::string>{"UI_ok", "UI_noKor", "UI_engOnly", "UI_chnOnly"}));
}

TEST_F(LocalizationFileTest, UnknownLanguageCodeIsIgnored) {
  loc_.LoadFromFile(Write("t.tsv", kTable));
  ASSERT_TRUE(loc_.SetCurrentLanguage("kor"));
  // Codes must match exactly: no case folding, trimming or shortening. A refused code leaves the
  // previous choice in force.
  for (const char* code : {"", "en", "ko", "KOR", "jpn", "eng "}) {
    EXPECT_FALSE(loc_.SetCurrentLanguage(code)) << code;
    EXPECT_EQ(loc_.CurrentLanguage(), "kor");
  }
  EXPECT_EQ(loc_.Translate("UI_ok"), "확인");
}

TEST_F(LocalizationFileTest, MissingFileGivesNoTermsAndEchoesKeys) {
  // Loaded first so that the failed load below has terms to drop; a failed load does not keep the
  // old table.
  loc_.LoadFromFile(Write("t.tsv", kTable));
  auto result = loc_.LoadFromFile((dir_ / "absent.tsv").string());
  EXPECT_FALSE(result.fileRead);
  EXPECT_EQ(result.termCount, 0u);
  EXPECT_TRUE(loc_.Keys().empty());
  EXPECT_EQ(loc_.Translate("UI_ok"), "UI_ok");
  // A directory is not a table either.
  EXPECT_FALSE(loc_.LoadFromFile(dir_.string()).fileRead);
}

TEST_F(LocalizationFileTest, BadLinesAreSkippedAndReported) {
  std::string table =
      "key\teng\tkor\tchn\n"       // 1
      "UI_good\tGood\t좋아\t好\n"  // 2
      "no tab on this line\n"      // 3
      "\tEmpty key\tx\ty\n"        // 4
      "UI bad key\tx\ty\tz\n"      // 5
      "UI_wide\ta\tb\tc\td\n"      // 6: more columns than the header
      "UI_good\tAgain\tx\ty\n"     // 7: duplicate, the first one stays
      "\n"                         // 8: blank, ignored
      "# a note\n"                 // 9: comment, ignored
      "UI_last\tLast\t끝\t完";     // 10: no final line feed
  auto result = loc_.LoadFromFile(Write("t.tsv", table));
  EXPECT_TRUE(result.fileRead);
  // Line numbers start at 1 and include the header. The blank line and the note are passed over
  // without being reported.
  EXPECT_EQ(result.skippedLines, (std::vector<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(loc_.Keys(), (std::vector<std::string>{"UI_good", "UI_last"}));
  // No language has been set yet, so this also relies on a new manager answering in English.
  EXPECT_EQ(loc_.Translate("UI_good"), "Good");
  loc_.SetCurrentLanguage("chn");
  EXPECT_EQ(loc_.Translate("UI_last"), "完");
}

TEST_F(LocalizationFileTest, CrlfBomAndEscapesReadLikeThePlainFile) {
  // In the file, "\\n" is a backslash and an n inside a cell, while "\n" is a real line feed that
  // ends the row.
  std::string lf = "key\teng\tkor\tchn\nUI_two\tOne\\nTwo\t하나\\n둘\t一\\n二\nUI_tab\ta\\tb\\\\n\\x\tc\td\n";
  std::string crlf = "\xEF\xBB\xBF";
  for (char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // A second manager is needed because both tables must be held at once for the comparison.
  LocalizationManager other;
  auto a = loc_.LoadFromFile(Write("lf.tsv", lf));
  auto b = other.LoadFromFile(Write("crlf.tsv", crlf));
  // Exactly two terms also shows that the header was recognised behind the byte order mark and not
  // taken for a term.
  ASSERT_EQ(a.termCount, 2u);
  ASSERT_EQ(b.termCount, 2u);
  EXPECT_TRUE(b.skippedLines.empty());
  for (const char* lang : {"eng", "kor", "chn"}) {
    for (const char* key : {"UI_two", "UI_tab"}) {
      EXPECT_EQ(loc_.TextFor(key, lang), other.TextFor(key, lang)) << lang << key;
    }
  }
  EXPECT_EQ(loc_.TextFor("UI_two", "kor"), "하나\n둘");
  // "\\n" is a backslash followed by n; an unknown escape stays as written.
  EXPECT_EQ(loc_.TextFor("UI_tab", "eng"), "a\tb\\n\\x");
}

TEST_F(LocalizationFileTest, HeaderDecidesTheColumnOrder) {
  // Cells are placed by header name: the unknown xyz column is dropped, and kor, which the header
  // does not name, stays empty.
  auto result = loc_.LoadFromFile(Write("t.tsv", "key\tchn\txyz\teng\nUI_ok\t确定\tignored\tOK\n"));
  ASSERT_EQ(result.termCount, 1u);
  EXPECT_EQ(loc_.TextFor("UI_ok", "chn"), "确定");
  EXPECT_EQ(loc_.TextFor("UI_ok", "eng"), "OK");
  EXPECT_EQ(loc_.TextFor("UI_ok", "kor"), "");
  // Without a header the columns are eng, kor, chn and the first line is a term.
  result = loc_.LoadFromFile(Write("u.tsv", "UI_ok\tOK\t확인\t确定\n"));
  ASSERT_EQ(result.termCount, 1u);
  EXPECT_EQ(loc_.TextFor("UI_ok", "kor"), "확인");
}

TEST_F(LocalizationFileTest, BinaryGarbageNeverCrashes) {
  std::string garbage;
  // The fixed seed yields the same bytes on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) garbage += static_cast<char>(rng() & 0xFF);
  auto result = loc_.LoadFromFile(Write("g.tsv", garbage));
  EXPECT_TRUE(result.fileRead);
  // How many terms survive is left open. What must hold is that the count agrees with the keys and
  // that no accepted key is empty or contains blanks.
  EXPECT_EQ(result.termCount, loc_.Keys().size());
  for (const std::string& key : loc_.Keys()) {
    EXPECT_FALSE(key.empty());
    EXPECT_EQ(key.find_first_of(" \t\r\n"), std::string::npos);
  }
}

TEST(LocalizationCurrent, InstalledInstanceAnswersUntilItIsDestroyed) {
  {
    LocalizationManager loc;
    loc.LoadFromText("key\teng\tkor\tchn\nUI_ok\tOK\t확인\t确定\n");
    // The accessor hands back this very object, not a copy. The inner scope then ends its life
    // while it is still installed.
    LocalizationManager::SetCurrent(&loc);
    EXPECT_EQ(&LocalizationManager::Current(), &loc);
    EXPECT_EQ(LocalizationManager::Current().Translate("UI_ok"), "OK");
  }
  // The destroyed instance is never reached through the accessor.
  EXPECT_EQ(LocalizationManager::Current().Translate("UI_ok"), "UI_ok");
}

TEST(TermForObjectName, FollowsTheNamePrefixes) {
  // noLo_ wins over foLo_, and foLo_ over toLo_. Each toLo_ is cut out wherever it stands, so
  // "txt_toLo_ID_toLo_Hint" gives "UI_txt_ID_Hint". The key stays empty unless the kind is
  // Translate.
  struct Case {
    const char* name;
    NameLocalization kind;
    const char* key;
  } cases[] = {
      {"txt_lLogin", NameLocalization::Translate, "UI_txt_lLogin"},
      {"toLo_txt_IDHint", NameLocalization::Translate, "UI_txt_IDHint"},
      {"txt_toLo_ID_toLo_Hint", NameLocalization::Translate, "UI_txt_ID_Hint"},
      {"noLo_ScreenExplainTxt", NameLocalization::Leave, ""},
      {"foLo_NameField", NameLocalization::FontOnly, ""},
      {"foLo_noLo_x", NameLocalization::Leave, ""},
      {"toLo_foLo_x", NameLocalization::FontOnly, ""},
      {"", NameLocalization::Translate, "UI_"},
  };
  for (const Case& c : cases) {
    NameTerm term = TermForObjectName(c.name);
    EXPECT_EQ(term.kind, c.kind) << c.name;
    EXPECT_EQ(term.key, c.key) << c.name;
  }
}

}  // namespace
}  // namespace arbook
