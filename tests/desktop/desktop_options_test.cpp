// The desktop command line, where its data lives by default, and which language it starts in.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "desktop_options.h"

namespace arbook::desktop {
namespace {

// The closure owns the map, so each pointer it returns stays valid as long as the callable holding
// it lives. An unset variable gives nullptr while a variable set to nothing gives a pointer to "",
// and the cases below need both: an empty XDG_DATA_HOME is not the same input as a missing one.
Settings::EnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

TEST(DesktopOptions, TakesEveryOptionTheDriverShares) {
  DesktopOptions o;
  std::string error;
  // Both spellings are mixed on purpose, "--name value" and "--name=value", since either must
  // reach the same field.
  ASSERT_TRUE(ParseDesktopOptions({"--data", "/d", "--settings=s.toml", "--content-url", "http://c/", "--account-url",
                                   "http://a/", "--assets", "/as", "--version", "2.0", "--lang", "ko", "--offline",
                                   "--verbose", "--window=720x1280"},
                                  o, error))
      << error;
  EXPECT_EQ(o.facts.dataDir, "/d");
  EXPECT_EQ(o.facts.settingsFile, "s.toml");
  EXPECT_EQ(o.facts.contentUrl, "http://c/");
  EXPECT_EQ(o.facts.accountUrl, "http://a/");
  EXPECT_EQ(o.facts.assetsDir, "/as");
  EXPECT_EQ(o.facts.version, "2.0");
  EXPECT_EQ(o.facts.lang, "ko");
  EXPECT_TRUE(o.facts.offline);
  EXPECT_TRUE(o.facts.verbose);
  EXPECT_EQ(o.windowWidth, 720);
  EXPECT_EQ(o.windowHeight, 1280);

  DesktopOptions defaults;
  // A second object takes the empty command line, so nothing parsed above can pass for a default.
  ASSERT_TRUE(ParseDesktopOptions({}, defaults, error));
  EXPECT_EQ(defaults.windowWidth, 540);
  EXPECT_EQ(defaults.windowHeight, 960);
  EXPECT_EQ(defaults.facts.lang, "");
  EXPECT_FALSE(defaults.facts.dataDir);
}

TEST(DesktopOptions, RefusesWhatItDoesNotKnowNamingIt) {
  struct Case {
    std::vector<std::string> args;
    const char* named;
  };
  // `named` must occur in the error text. --screen and --deny are refused although the headless
  // driver takes them. A malformed window size is named by its value: "540" lacks the x and a
  // height, "0x960" has no width.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--screen", "1080x1920"}, "--screen"},
      {{"--deny", "Camera"}, "--deny"},
      {{"script.txt"}, "script.txt"},
      {{"--data"}, "--data"},
      {{"--window", "540"}, "540"},
      {{"--window", "0x960"}, "0x960"},
      {{"--offline=yes"}, "--offline"},
      {{"--lang="}, "--lang"},
  };
  for (const Case& c : cases) {
    DesktopOptions o;
    std::string error;
    EXPECT_FALSE(ParseDesktopOptions(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

TEST(DesktopOptions, DataLivesUnderTheUsersDataFolder) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string expected;
  };
  // Only an absolute XDG_DATA_HOME replaces HOME's .local/share; a relative or empty one is passed
  // over. With neither variable set the result is empty, not a path relative to the working
  // folder.
  const Case cases[] = {
      {{{"HOME", "/home/ann"}}, "/home/ann/.local/share/arbook"},
      {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data/ann"}}, "/data/ann/arbook"},
      {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "relative/dir"}}, "/home/ann/.local/share/arbook"},
      {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", ""}}, "/home/ann/.local/share/arbook"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultDataDir(Env(c.env)), c.expected);
}

TEST(DesktopOptions, LanguageComesFromTheFlagThenTheLocale) {
  struct Case {
    std::string flag;
    std::map<std::string, std::string> env;
    std::string code;
  };
  // The first value found wins, in the order flag, LC_ALL, LC_MESSAGES, LANG. It is handed on
  // unchanged, so "fr_FR.UTF-8" keeps its suffix. The C and POSIX locales name no language and
  // give "en", as does an empty environment.
  const Case cases[] = {
      {"ko", {{"LANG", "fr_FR.UTF-8"}}, "ko"},
      {"", {{"LANG", "fr_FR.UTF-8"}}, "fr_FR.UTF-8"},
      {"", {{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE"}}, "de_DE"},
      {"", {{"LANG", "fr_FR.UTF-8"}, {"LC_ALL", "ja_JP"}, {"LC_MESSAGES", "de_DE"}}, "ja_JP"},
      {"", {{"LANG", "C.UTF-8"}}, "en"},
      {"", {{"LANG", "POSIX"}}, "en"},
      {"", {}, "en"},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageCode(c.flag, Env(c.env)), c.code);
}

}  // namespace
}  // namespace arbook::desktop
