/*
 * Checks that stored preferences survive closing and reopening, and that a damaged file reads as
 * empty instead of giving partial values. Each test opens the static Preferences store on a file
 * in its own temporary folder. The damage test writes that file directly while the store is
 * closed, then opens it to see what is accepted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/atomic_file.h"
#include "platform/services/preferences.h"

namespace arbook::test {
namespace {

class PreferencesTest : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("arbook-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string file = (dir / "prefs").string();
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // The store is static and would otherwise stay open on this test's file after the folder is
    // gone.
    Preferences::Close();
    std::filesystem::remove_all(dir);
  }
  std::string Read() {
    std::string s;
    ReadWholeFile(file, s);
    return s;
  }
};

TEST_F(PreferencesTest, AbsentKeysReadEmptyAndZero) {
  Preferences::Open(file);
  EXPECT_EQ(Preferences::GetString("lang"), "");
  EXPECT_EQ(Preferences::GetInt("isMute"), 0);
  // Opening and reading alone must not create the file.
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(PreferencesTest, ValuesSurviveAReopenIncludingAwkwardText) {
  Preferences::Open(file);
  Preferences::SetString("lang", "kor");
  Preferences::SetInt("isMute", 1);
  Preferences::SetString("odd\tkey", "line1\nline2\\end");
  Preferences::Close();
  Preferences::Open(file);
  EXPECT_EQ(Preferences::GetString("lang"), "kor");
  EXPECT_EQ(Preferences::GetInt("isMute"), 1);
  EXPECT_EQ(Preferences::GetString("odd\tkey"), "line1\nline2\\end");
  // A key of the other kind reads as absent.
  EXPECT_EQ(Preferences::GetInt("lang"), 0);
  EXPECT_EQ(Preferences::GetString("isMute"), "");
}

TEST_F(PreferencesTest, DamagedFilesReadEmptyAndAreRewrittenAtTheNextChange) {
  Preferences::Open(file);
  Preferences::SetString("lang", "chn");
  Preferences::SetInt("InfoScreens", 1);
  Preferences::Close();
  const std::string good = Read();

  // The changed copy swaps "chn" for "eng", which has the same length, so the file size cannot
  // give the edit away.
  const std::vector<std::string> damaged = {
      good.substr(0, good.size() / 2),  // cut short
      good.substr(0, good.size() - 1),  // last newline missing
      std::string(good).replace(good.find("chn"), 3, "eng"),  // changed behind our back
      "garbage\x01\x02",
      "",
  };
  for (const auto& text : damaged) {
    ASSERT_TRUE(WriteFileAtomically(file, text));
    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetString("lang"), "") << "for: " << text;
    EXPECT_EQ(Preferences::GetInt("InfoScreens"), 0);
    // One change after the damage must leave a whole file again, which the reopen below confirms.
    Preferences::SetString("lang", "kor");
    Preferences::Close();
    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetString("lang"), "kor");
    Preferences::Close();
  }
}

TEST_F(PreferencesTest, WritesLeaveNoTemporaryFiles) {
  Preferences::Open(file);
  for (int i = 0; i < 20; ++i) Preferences::SetInt("n", i);
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  // Counted while the store is still open: after twenty changes only the preferences file itself
  // is in the folder.
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace arbook::test
