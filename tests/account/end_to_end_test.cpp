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

extern char** environ;

namespace arbook::test {
namespace {

pid_t Spawn(std::vector<std::string> args, int stdoutFd, int stderrFd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("ARBOOK_KEY_FILE", (dir.path() / "keys" / "device.key").c_str(), 1);
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    server = Spawn({ARBOOK_SERVER_BIN, "--host", "127.0.0.1", "--port", "0", "--content", ARBOOK_DEMO_DIR, "--db",
                    db(), "--cheap-hash"},
                   out[1]);
    ::close(out[1]);
    ASSERT_GT(server, 0);
    std::string line;
    char c;
    pollfd p{out[0], POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(out[0]);
    const std::string prefix = "listening on ";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    url = "http://" + line.substr(prefix.size()) + "/";
  }
  void TearDown() override {
    if (server > 0) {
      ::kill(server, SIGTERM);
      Wait(server);
    }
    ::unsetenv("ARBOOK_KEY_FILE");
  }
  std::string db() const { return (dir.path() / "accounts.db").string(); }

  // Runs a script (lines joined) on the shared data directory; returns the exit status.
  int Drive(const std::string& name, const std::string& script, bool offline = false) {
    const std::string path = (dir.path() / (name + ".txt")).string();
    std::ofstream(path) << script;
    std::vector<std::string> args = {ARBOOK_HEADLESS_BIN, "--data", (dir.path() / "data").string(),
                                     "--content-url", url, "--account-url", url};
    if (offline) args.push_back("--offline");
    args.push_back(path);
    const int log = ::open((dir.path() / (name + ".log")).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = Spawn(args, log, log);
    ::close(log);
    const int status = pid > 0 ? Wait(pid) : -1;
    if (status != 0) ADD_FAILURE() << name << ":\n" << ReadFile(dir.path() / (name + ".log"));
    return status;
  }

  ScratchDir dir;
  pid_t server = -1;
  std::string url;
};

constexpr const char* kStart =
    "until /Data exists 60\n"
    "until /SplashManager missing 5\n"
    "select //langDrop 0\n";

TEST_F(EndToEndTest, RegisterVerifyLogInAndRestartOnlineAndOffline) {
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

  ASSERT_EQ(Drive("login", std::string(kStart) +
                               "tap //btn_Login\n"
                               "until //LoginUI exists\n"
                               "frames 2\n"
                               "type //loginCell//fld_ID mina01\n"
                               "type //loginCell//fld_PW Open Sesame 9\n"
                               "tap //loginCell//btn_lLogin\n"
                               "until //infoCell active\n"
                               "expect pref UsedID mina01\n"
                               "expect file Data/offlineInfo exists\n"),
            0);

  ASSERT_EQ(Drive("online", std::string(kStart) +
                                "until //loginTemp missing 5\n"
                                "expect //btn_Login image logOn\n"
                                "tap //btn_Login\n"
                                "until //LoginUI exists\n"
                                "frames 2\n"
                                "expect //infoCell active\n"
                                "expect //foLo_NameField text Mina Park\n"),
            0);

  ::kill(server, SIGTERM);
  Wait(server);
  server = -1;
  ASSERT_EQ(Drive("offline",
                  std::string(kStart) +
                      "until //loginTemp missing 5\n"
                      "expect //btn_Login image logOn\n"
                      "tap //btn_Login\n"
                      "until //LoginUI exists\n"
                      "frames 2\n"
                      "expect //foLo_EMailField text mina@example.org\n",
                  true),
            0);

  // The typed password is in no file the app or the server wrote.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (!e.is_regular_file() || e.path().extension() == ".txt" || e.path().extension() == ".log") continue;
    EXPECT_EQ(ReadFile(e.path()).find("Open Sesame 9"), std::string::npos) << e.path();
  }
}

}  // namespace
}  // namespace arbook::test
