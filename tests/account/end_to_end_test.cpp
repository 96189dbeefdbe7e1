// The whole way through the built programs: arbook-server (a child process with its SQLite
// store) and arbook-headless driven by scripts on one data directory and one key file.
// Register, log in before and after `arbook-server verify`, restart online (auto-login), and
// restart offline (the record).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "account_fixture.h"
#include "server_process.h"

namespace arbook::test {
namespace {

// Starts the built server as a child process and runs the headless app once per Drive call, all
// inside one scratch folder. The single test is a chain: an account is registered, verified
// through the server's command line, logged in, and then found again by two fresh app runs, the
// last with the server stopped. Each step needs the database row, preferences or record that the
// step before left behind, so the steps cannot be reordered or run alone.
class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("ARBOOK_KEY_FILE", (dir.path() / "keys" / "device.key").c_str(), 1);
    server = std::make_unique<ServerProcess>(ARBOOK_DEMO_DIR, std::vector<std::string>{"--db", db(), "--cheap-hash"});
    // A fatal failure here keeps the test body from running, but TearDown still runs and resets
    // the server.
    ASSERT_TRUE(server->running()) << server->startLine();
    url = server->url();
  }
  void TearDown() override {
    server.reset();
    ::unsetenv("ARBOOK_KEY_FILE");
  }
  // The server and the verify command both take this path, so they work on the same accounts.
  std::string db() const { return (dir.path() / "accounts.db").string(); }

  // Runs a script (lines joined) on the shared data directory; returns the exit status.
  int Drive(const std::string& name, const std::string& script, bool offline = false) {
    const std::string path = (dir.path() / (name + ".txt")).string();
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the program starts.
    std::ofstream(path) << script;
    // The data folder is the same in every run; that is how a login carries over to the next
    // process. Content and accounts both come from the one server.
    std::vector<std::string> args = {
        ARBOOK_HEADLESS_BIN, "--data", (dir.path() / "data").string(), "--content-url", url, "--account-url", url};
    if (offline) args.push_back("--offline");
    args.push_back(path);
    const int log = ::open((dir.path() / (name + ".log")).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = SpawnProgram(args, log, log);
    ::close(log);
    // A failed spawn becomes -1, so it is reported like a non-zero exit.
    const int status = pid > 0 ? WaitProgram(pid) : -1;
    // This failure is not fatal, so the status still reaches the caller, whose ASSERT_EQ ends the
    // test. The log is attached here because the caller sees just a number.
    if (status != 0) ADD_FAILURE() << name << ":\n" << ReadFile(dir.path() / (name + ".log"));
    return status;
  }

  // Declared before the server and so destroyed after it: the folder outlives the process that
  // writes to it.
  ScratchDir dir;
  std::unique_ptr<ServerProcess> server;
  std::string url;
};

// Every script begins with these lines. The last one ends in a line feed, so a test can append its
// first command directly.
constexpr const char* kStart =
    "until /Data exists 60\n"
    "until /SplashManager missing 5\n"
    "select //langDrop 0\n";

TEST_F(EndToEndTest, RegisterVerifyLogInAndRestartOnlineAndOffline) {
  // The first login comes before verification: it must end in the e-mail notice, with no member
  // panel and no offline record.
  ASSERT_EQ(Drive("register", std::string(kStart) +
                                  "tap //btn_Login\n"
                                  "until //LoginUI exists\n"
                                  "frames 2\n"
                                  "tap //loginCell//btn_lRegister\n"
                                  "until //registerCell active\n"
                                  "type //registerCell//fld_ID mina01\n"
                                  "type //registerCell//fld_PW Open Sesame 9\n"
                                  "type //registerCell//fld_Name Mina Park\n"
                                  "type //registerCell//fld_Email mina@example.org\n"
                                  "tap //registerCell//btn_rRegister\n"
                                  "until //loginCell//txt_LoginError text Register Success\n"
                                  "type //loginCell//fld_ID mina01\n"
                                  "type //loginCell//fld_PW Open Sesame 9\n"
                                  "tap //loginCell//btn_lLogin\n"
                                  "until //loginCell//txt_LoginError text Please check your e-mail to finish "
                                  "signing up.\n"
                                  "expect //infoCell inactive\n"
                                  "expect file Data/offlineInfo missing\n"),
            0);

  const std::string verify = std::string(ARBOOK_SERVER_BIN) + " verify --db '" + db() + "' mina01 > /dev/null";
  ASSERT_EQ(std::system(verify.c_str()), 0);

  // The same ID and password now succeed. The record checked at the end is what the offline run
  // later reads.
  ASSERT_EQ(Drive("login", std::string(kStart) + "tap //btn_Login\n"
                                                 "until //LoginUI exists\n"
                                                 "frames 2\n"
                                                 "type //loginCell//fld_ID mina01\n"
                                                 "type //loginCell//fld_PW Open Sesame 9\n"
                                                 "tap //loginCell//btn_lLogin\n"
                                                 "until //infoCell active\n"
                                                 "expect pref UsedID mina01\n"
                                                 "expect file Data/offlineInfo exists\n"),
            0);

  // This script types no ID or password, so the member panel can only come from what the previous
  // run stored.
  ASSERT_EQ(Drive("online", std::string(kStart) + "until //loginTemp missing 5\n"
                                                  "expect //btn_Login image logOn\n"
                                                  "tap //btn_Login\n"
                                                  "until //LoginUI exists\n"
                                                  "frames 2\n"
                                                  "expect //infoCell active\n"
                                                  "expect //foLo_NameField text Mina Park\n"),
            0);

  // With the server gone, the e-mail address shown below has to come from the stored record.
  server->Stop();
  ASSERT_EQ(Drive("offline",
                  std::string(kStart) + "until //loginTemp missing 5\n"
                                        "expect //btn_Login image logOn\n"
                                        "tap //btn_Login\n"
                                        "until //LoginUI exists\n"
                                        "frames 2\n"
                                        "expect //foLo_EMailField text mina@example.org\n",
                  true),
            0);

  // The typed password is in no file the app or the server wrote.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
    // The scripts contain the password themselves, so they are left out along with the logs. The
    // database, being in this folder, is searched too.
    if (!e.is_regular_file() || e.path().extension() == ".txt" || e.path().extension() == ".log") continue;
    EXPECT_EQ(ReadFile(e.path()).find("Open Sesame 9"), std::string::npos) << e.path();
  }
}

}  // namespace
}  // namespace arbook::test
