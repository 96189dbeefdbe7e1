// The desktop key store against a real Secret Service: a private session bus (dbus-daemon) and
// keyring (gnome-keyring-daemon) in a temporary home, each step of the store in a new process
// (key_store_tool) as a fresh start of the app. Skipped when those programs are missing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "account_fixture.h"
#include "platform/backends/sodium/key_file_store.h"

// POSIX leaves this declaration to the program. SetUp filters the list into env_, so the children
// get a chosen environment instead of inheriting this one whole.
extern char** environ;

namespace arbook::test {
namespace {

namespace fs = std::filesystem;

// Searches the PATH folders in order and returns the first entry this user may execute, or an
// empty string. The full path is needed because posix_spawn, unlike posix_spawnp, does no search
// of its own. Empty PATH entries are skipped.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir) / name;
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// What one run of the tool left behind. A status of -1 covers a child that could not be started,
// one killed by a signal and one killed after the time limit.
struct ToolRun {
  int status = -1;
  std::vector<std::string> lines;  // standard output
  std::string errors;              // standard error
  double seconds = 0;
};

// SetUp only prepares folders, the bus configuration and the environment; each test starts the
// daemons it needs. The bus must come first, since StartKeyring and StartSilentService connect to
// its address.
class SecretServiceKeyStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    busProgram_ = FindProgram("dbus-daemon");
    keyringProgram_ = FindProgram("gnome-keyring-daemon");
    if (busProgram_.empty() || keyringProgram_.empty())
      GTEST_SKIP() << "needs dbus-daemon and gnome-keyring-daemon";
    home_ = dir_.path() / "home";
    run_ = dir_.path() / "run";
    fs::create_directories(home_);
    fs::create_directories(run_);
    ::chmod(run_.c_str(), 0700);
    keyFile_ = (home_ / ".config" / "arbook" / "device.key").string();
    busAddress_ = "unix:path=" + (run_ / "bus").string();
    // Only the keyring this test starts may answer: no service is started on demand.
    WriteFile(dir_.path() / "bus.conf",
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig><type>session</type><listen>" +
                  busAddress_ +
                  "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                  "<allow own=\"*\"/></policy></busconfig>\n");
    // Variables that could lead a child to the user's own session, home or key store are dropped
    // first, and the temporary ones are added after the loop. Dropping the ARBOOK_ entries also
    // keeps an inherited ARBOOK_KEY_STORE from choosing the store in place of the test.
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("DBUS_", 0) == 0 || entry.rfind("XDG_", 0) == 0 || entry.rfind("HOME=", 0) == 0 ||
          entry.rfind("ARBOOK_", 0) == 0)
        continue;
      env_.push_back(entry);
    }
    env_.push_back("HOME=" + home_.string());
    env_.push_back("XDG_RUNTIME_DIR=" + run_.string());
    env_.push_back("XDG_DATA_HOME=" + (home_ / ".local" / "share").string());
    env_.push_back("XDG_CONFIG_HOME=" + (home_ / ".config").string());
    env_.push_back("ARBOOK_KEY_FILE=" + keyFile_);
  }

  // The services go before the bus they are connected to. Stop ignores a pid that is not positive,
  // so this also works after a skipped SetUp or a test that started only some of them.
  void TearDown() override {
    StopKeyring();
    Stop(silentPid_);
    Stop(busPid_);
  }

  // args[0] must be a path. The dup2 actions clear close-on-exec on 0, 1 and 2 only, so the
  // callers' own descriptors, opened with O_CLOEXEC, do not reach the child. The caller still has
  // to close its copies.
  pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int in, int out, int err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    // posix_spawn takes arrays of mutable char pointers ending in null. The copies own that text
    // and must stay alive and unchanged until the call returns.
    std::vector<std::string> argCopy = args, envCopy = env;
    std::vector<char*> argv, envp;
    for (auto& a : argCopy) argv.push_back(a.data());
    for (auto& e : envCopy) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno, so any value but 0 means
    // there is no child.
    return rc == 0 ? pid : -1;
  }

  // A daemon's output goes to a log beside the home, never into it.
  pid_t SpawnDaemon(const std::vector<std::string>& args, int in) {
    // Opened for appending because the bus and the keyring write to the same log, and a restarted
    // keyring must not cut off what is there.
    const int log = ::open((dir_.path() / "daemons.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t pid = Spawn(args, WithBus(), in, log, log);
    ::close(log);
    return pid;
  }

  // Asks with SIGTERM and polls for up to 100 x 50 ms, about five seconds, before using SIGKILL.
  // Every path reaps the child and sets the caller's pid to -1, so a second call, as TearDown
  // makes after StopKeyring, cannot signal a number the system has since reused.
  static void Stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (::waitpid(pid, nullptr, WNOHANG) == pid) {
        pid = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }

  // An empty address stands for the private bus. SetUp removed the inherited DBUS_ entries, so the
  // one added here is the only bus address in the list.
  std::vector<std::string> WithBus(const std::string& address = {}) const {
    std::vector<std::string> env = env_;
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + (address.empty() ? busAddress_ : address));
    return env;
  }

  void StartBus() {
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // With --nofork the daemon stays the process that was spawned, so busPid_ is the one Stop has
    // to signal and reap.
    busPid_ = SpawnDaemon({busProgram_, "--config-file=" + (dir_.path() / "bus.conf").string(), "--nofork"}, null);
    ::close(null);
    ASSERT_GT(busPid_, 0);
    // Spawning returns before the daemon listens. Its socket file appearing is the sign that
    // clients may connect; the wait lasts at most about ten seconds.
    for (int i = 0; i < 200 && !fs::exists(run_ / "bus"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(run_ / "bus")) << "the session bus did not start";
  }

  // The keyring's login collection, made or unlocked with the password given on its input.
  void StartKeyring() {
    // Both ends are close-on-exec, so the daemon keeps only its standard input. If it also held
    // the write end, closing ours below would not end its input.
    int in[2];
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    keyringPid_ = SpawnDaemon({keyringProgram_, "--foreground", "--unlock", "--components=secrets"}, in[0]);
    ::close(in[0]);
    ASSERT_EQ(::write(in[1], kPassword, std::strlen(kPassword)), static_cast<ssize_t>(std::strlen(kPassword)));
    ::close(in[1]);
    ASSERT_GT(keyringPid_, 0);
    // The daemon's pid says nothing about its readiness, so the tests go on only once a client on
    // the same bus confirms the service.
    ASSERT_EQ(Tool({"service-up"}).status, 0) << "the keyring did not take the Secret Service's name";
  }

  void StopKeyring() { Stop(keyringPid_); }

  void StartSilentService() {
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    // Opened for both reading and writing because it serves as the child's input and as its error
    // output.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    silentPid_ = Spawn({KEY_STORE_TOOL_BIN, "silent"}, WithBus(), null, out[1], null);
    ::close(null);
    ::close(out[1]);
    std::string line;
    char c;
    // The time limit applies to each byte, not to the line. Since our write end is closed, a child
    // that dies early ends the loop through end of file, and the comparison below then fails.
    pollfd p{out[0], POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(out[0]);
    ASSERT_EQ(line, "ready");
  }

  // Runs key_store_tool on the private bus (or on `address`), reading what it prints.
  ToolRun Tool(const std::vector<std::string>& args, const std::string& address = {},
               const std::vector<std::string>& extraEnv = {}) {
    int out[2], err[2];
    ToolRun run;
    if (::pipe2(out, O_CLOEXEC) != 0) return run;
    if (::pipe2(err, O_CLOEXEC) != 0) return run;
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    std::vector<std::string> command = {KEY_STORE_TOOL_BIN};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<std::string> env = WithBus(address);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Spawn(command, env, null, out[1], err[1]);
    ::close(null);
    ::close(out[1]);
    ::close(err[1]);
    std::string text[2];
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    // Counts the pipes not yet at end of file. Both are drained in one loop because a child
    // blocked on a full error pipe would never finish its standard output if that were read first.
    int open = 2;
    // The 60 seconds start anew with each event, so they limit silence and not the whole run. If
    // the spawn failed, both pipes are at end of file at once and the loop ends quickly.
    while (open > 0 && ::poll(fds, 2, 60000) > 0) {
      for (int i = 0; i < 2; ++i) {
        // A pipe closed without remaining data may report only POLLHUP; the read then returns 0,
        // which is how its end is noticed.
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          text[i].append(buffer, static_cast<std::size_t>(n));
        } else {
          ::close(fds[i].fd);
          // poll skips negative descriptors, and the closing loop below uses the same mark to
          // avoid closing one twice.
          fds[i].fd = -1;
          --open;
        }
      }
    }
    for (pollfd& f : fds)
      if (f.fd >= 0) ::close(f.fd);
    if (pid > 0) {
      // A pipe still open here means poll timed out or failed. Without the kill, the waitpid below
      // could block for as long as the child hangs.
      if (open > 0) ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::stringstream lines(text[0]);
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    run.errors = text[1];
    return run;
  }

  // Seals `secret` in a new process; the store it used and the sealed text.
  std::pair<std::string, std::string> Seal(const std::string& secret, const std::string& address = {},
                                           const std::vector<std::string>& extraEnv = {}) {
    const ToolRun run = Tool({"seal", secret}, address, extraEnv);
    // Kept so that a test can print the tool's errors and check its running time after the pair
    // has been returned.
    last_ = run;
    // Success is exactly two lines, the store's name and the sealed text. Anything else gives two
    // empty strings, which fail the caller's comparison with a store name.
    if (run.status != 0 || run.lines.size() != 2) return {};
    return {run.lines[0], run.lines[1]};
  }

  // The reverse of Seal, also in a new process. On failure the text is empty, but a store name
  // already printed is kept, so the comparison shows which store was in use.
  std::pair<std::string, std::string> Open(const std::string& text) {
    const ToolRun run = Tool({"open", text});
    last_ = run;
    if (run.status != 0 || run.lines.size() != 2) return {run.lines.empty() ? "" : run.lines[0], ""};
    return {run.lines[0], run.lines[1]};
  }

  // The same for each StartKeyring, so a restarted daemon can unlock the collection that the first
  // one made.
  static constexpr const char* kPassword = "keyring password 7";
  ScratchDir dir_;
  fs::path home_, run_;
  std::string keyFile_, busAddress_, busProgram_, keyringProgram_;
  std::vector<std::string> env_;
  pid_t busPid_ = -1, keyringPid_ = -1, silentPid_ = -1;
  ToolRun last_;
};

// Reads in binary and searches by length, so a raw key containing zero bytes or line ends is still
// found.
bool FileHolds(const fs::path& path, const std::string& needle) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.find(needle) != std::string::npos;
}

TEST_F(SecretServiceKeyStoreTest, AKeyStoredIsReadBackByANewProcessAndNeverLiesInAFile) {
  StartBus();
  StartKeyring();
  const auto [store, sealed] = Seal("Open Sesame 9");
  ASSERT_EQ(store, "secret service") << last_.errors;
  EXPECT_FALSE(fs::exists(keyFile_)) << "the key went to the key file as well";
  // There is no key file at this point and the sealing process has ended, so the key can only have
  // come back from the service.
  EXPECT_EQ(Open(sealed), std::make_pair(std::string("secret service"), std::string("Open Sesame 9")))
      << last_.errors;

  // The item under our schema holds the very key that sealed the text.
  const ToolRun stored = Tool({"stored"});
  ASSERT_EQ(stored.status, 0) << stored.errors;
  ASSERT_EQ(stored.lines.size(), 1u);
  const std::string base64 = stored.lines[0];
  sodium::Key key{};
  std::size_t length = 0;
  ASSERT_EQ(sodium_base642bin(key.data(), key.size(), base64.data(), base64.size(), nullptr, &length, nullptr,
                              sodium_base64_VARIANT_ORIGINAL),
            0);
  // A shorter base64 text would also decode without an error and leave the rest of the key zero;
  // the length rules that out.
  ASSERT_EQ(length, key.size());
  EXPECT_EQ(sodium::Open(key, sealed), std::optional<std::string>("Open Sesame 9"));

  // Two digits for each byte and a closing zero: 65 characters are just enough for a key of 32
  // bytes.
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, key.data(), key.size());
  std::string upperHex = hex;
  for (char& c : upperHex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string raw(reinterpret_cast<const char*>(key.data()), key.size());
  int files = 0;
  bool keyringFile = false;
  // The search covers the whole scratch folder, so the daemons' log, the bus configuration and the
  // keyring's own file are read as well as the home.
  for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    if (entry.path().extension() == ".keyring" && entry.file_size() > 0) keyringFile = true;
    for (const std::string& needle : {raw, base64, std::string(hex), upperHex})
      EXPECT_FALSE(FileHolds(entry.path(), needle)) << entry.path() << " holds the key";
  }
  EXPECT_TRUE(keyringFile) << "the keyring wrote no file, so the search proves nothing";
  EXPECT_GT(files, 1);

  // Asked for the key file, a desktop uses it and leaves the keyring's key alone.
  const auto [fileStore, fileSealed] = Seal("pw", {}, {"ARBOOK_KEY_STORE=file"});
  EXPECT_EQ(fileStore, "key file");
  // Opening the text here, with a store on the same path, shows that the tool really used that
  // file and not just its name.
  EXPECT_EQ(sodium::KeyFileStore(keyFile_).Unprotect(fileSealed), std::optional<std::string>("pw"));
  EXPECT_EQ(Tool({"stored"}).lines, std::vector<std::string>{base64});
}

// The cases build on each other and must keep their order: the bus started by the second is still
// running for the third, whose silent service needs it. An empty address selects that bus.
TEST_F(SecretServiceKeyStoreTest, WithoutAServiceThatAnswersTheKeyFileIsUsedAtOnce) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::string address;
  };
  const std::vector<Case> cases = {
      {"no bus", [] {}, "unix:path=" + (run_ / "none").string()},
      {"a bus without a Secret Service", [this] { StartBus(); }, ""},
      {"a Secret Service that never answers", [this] { StartSilentService(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp();
    // The key file left by the case before would itself lead the store to choose the file, and the
    // service would no longer be what is tested.
    fs::remove(keyFile_);
    const auto [store, sealed] = Seal("pw " + std::string(c.name), c.address);
    EXPECT_EQ(store, "key file") << last_.errors;
    EXPECT_NE(last_.errors.find("using the key file " + keyFile_), std::string::npos) << last_.errors;
    // Well under D-Bus's own 25 s: the store's time limit ended the wait.
    EXPECT_LT(last_.seconds, 10.0);
    EXPECT_EQ(sodium::KeyFileStore(keyFile_).Unprotect(sealed), std::optional<std::string>("pw " + std::string(c.name)));
  }
}

TEST_F(SecretServiceKeyStoreTest, AKeyFileAlreadyThereKeepsItsKey) {
  // Made in the test process before any daemon runs, so the file's key is older than anything the
  // service could hold.
  const auto before = sodium::KeyFileStore(keyFile_).Protect("remembered before");
  ASSERT_TRUE(before);
  StartBus();
  StartKeyring();
  EXPECT_EQ(Open(*before), std::make_pair(std::string("key file"), std::string("remembered before")))
      << last_.errors;
  const auto [store, sealed] = Seal("remembered after");
  EXPECT_EQ(store, "key file");
  EXPECT_EQ(sodium::KeyFileStore(keyFile_).Unprotect(sealed), std::optional<std::string>("remembered after"));
  // The first test gets status 0 and the key from this same command once a key is stored; here the
  // keyring must have stayed without one.
  EXPECT_EQ(Tool({"stored"}).status, 3) << "a second key was made while the old one exists";
}

// The order matters: the first seal puts a key in the service, the lock makes it unreachable, and
// the second seal then creates a key file. From there on two keys exist, each with a text of its
// own.
TEST_F(SecretServiceKeyStoreTest, ALockedKeyringFallsBackToTheKeyFileAndLosesNothing) {
  StartBus();
  StartKeyring();
  const auto [first, sealedInService] = Seal("sealed in the service");
  ASSERT_EQ(first, "secret service") << last_.errors;
  ASSERT_EQ(Tool({"lock"}).status, 0);

  // The unlock prompt cannot be shown here, so it fails like one the user refused.
  const auto [second, sealedInFile] = Seal("sealed in the file");
  EXPECT_EQ(second, "key file");
  EXPECT_NE(last_.errors.find("locked"), std::string::npos) << last_.errors;
  EXPECT_LT(last_.seconds, 10.0);
  ASSERT_FALSE(sealedInFile.empty());

  // Unlocked again (the next login), the service's key opens its texts and the key file's
  // key those sealed meanwhile.
  StopKeyring();
  StartKeyring();
  EXPECT_EQ(Open(sealedInService), std::make_pair(std::string("secret service"), std::string("sealed in the service")))
      << last_.errors;
  // The name returned is that of the store chosen, not of the key that fitted. With a key in both
  // places the service is chosen and the file's text still opens, whereas in the test above a key
  // file alone kept the service unused.
  EXPECT_EQ(Open(sealedInFile), std::make_pair(std::string("secret service"), std::string("sealed in the file")))
      << last_.errors;
}

}  // namespace
}  // namespace arbook::test
