// Files that must not outlive their run or be read by others: the account database and its
// side files are the owner's alone, whatever the umask; the start-up clean-up removes the
// leftovers of interrupted writes and exports from the app's own folders and nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "hosts/common/data_leftovers.h"
#include "server/account_store.h"

namespace arbook::test {
namespace {

namespace fs = std::filesystem;

fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 07777;
}

TEST(AccountDatabase, ItAndItsSideFilesAreTheOwnersAlone) {
  const fs::path dir = FreshDir("account_db_mode");
  const mode_t old = ::umask(022);
  {
    ErrorOr<std::unique_ptr<AccountStore>> opened = OpenAccountStore((dir / "accounts.db").string());
    ASSERT_TRUE(opened.ok()) << opened.error().message();
    std::unique_ptr<AccountStore> store = std::move(opened).value();
    ASSERT_TRUE(store);
    Account a{"mina01", "$argon2id$x", "Mina", "mina@example.org", true, "2024-03-05 09:07:03"};
    ASSERT_EQ(store->Add(a), AddResult::Added);
    for (const char* name : {"accounts.db", "accounts.db-wal", "accounts.db-shm"}) {
      ASSERT_TRUE(fs::exists(dir / name)) << name;
      EXPECT_EQ(ModeOf(dir / name), 0600u) << name;
    }
  }
  // A database of an older run, readable by all, is narrowed when it is opened.
  fs::permissions(dir / "accounts.db", fs::perms(0644));
  {
    ErrorOr<std::unique_ptr<AccountStore>> opened = OpenAccountStore((dir / "accounts.db").string());
    ASSERT_TRUE(opened.ok()) << opened.error().message();
    std::unique_ptr<AccountStore> store = std::move(opened).value();
    ASSERT_TRUE(store);
    EXPECT_EQ(ModeOf(dir / "accounts.db"), 0600u);
  }
  ::umask(old);
  fs::remove_all(dir);
}

TEST(DataLeftovers, OnlyTheAppsOwnLeftoversInItsOwnFoldersGo) {
  const fs::path data = FreshDir("data_leftovers");
  struct File {
    const char* rel;
    bool goes;
  } files[] = {
      {".prefs.arbook-tmp-Ab12Cd", true},
      {"Data/.scanInfo.arbook-tmp-Zz9Yy8", true},
      {"drawSave/.2-05.png.arbook-tmp-Qq1Ww2", true},
      {"drawSave/.thumb_2-05.png.arbook-tmp-Ee3Rr4", true},
      {"record/BK02/.BK02_05.wav.arbook-tmp-Tt5Yy6", true},
      {"record/BK02/BK02_05.wav.tmp443322", true},
      {"20240305-090703-2-05.png", true},
      {"20231231-235959-1-01.png", true},
      {"prefs", false},
      {"Data/scanInfo", false},
      {"drawSave/2-05.png", false},
      {"drawSave/20240305-090703-2-05.png", false},  // an export is only ever in the data folder
      {"record/BK02/BK02_05.wav", false},
      {"notes.png", false},
      {"2024-090703-2-05.png", false},
      {"20240305-0907-2-05.png", false},
      {"other/.x.arbook-tmp-Ab12Cd", false},  // not one of the app's folders
      {"asset/.Video_BK.part-Ab12Cd", false},  // the download's own, which it removes itself
  };
  for (const File& f : files) {
    fs::create_directories((data / f.rel).parent_path());
    std::ofstream(data / f.rel) << "x";
  }
  fs::create_directories(data / "Data" / "offlineInfo");  // an empty folder in a file's place
  fs::create_directories(data / "asset" / "Video_BK");
  std::ofstream(data / "asset" / "Video_BK" / "kept") << "someone's";  // not empty: stays

  EXPECT_EQ(RemoveDataLeftovers(data.string()), 9);
  for (const File& f : files) EXPECT_EQ(fs::exists(data / f.rel), !f.goes) << f.rel;
  EXPECT_FALSE(fs::exists(data / "Data" / "offlineInfo"));
  EXPECT_TRUE(fs::exists(data / "asset" / "Video_BK" / "kept"));
  fs::remove_all(data);
}

}  // namespace
}  // namespace arbook::test
