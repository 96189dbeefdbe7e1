// arbook-server: the bundle routes (in-process, raw HTTP so nothing normalises the requests),
// its command line, and the program itself as a child process.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "server/arbook_server.h"
#include "server/server_options.h"
#include "web/web_test_support.h"

// POSIX leaves this declaration to the program; it hands the test's own environment to the child.
extern char** environ;

namespace arbook::test {
namespace {

namespace fs = std::filesystem;

// Written into each file that must not be served, so a leak shows in the answer whatever its
// status says.
constexpr const char* kSecret = "TOP-SECRET-OUTSIDE-BK";

// The target goes into the request line unchanged, so ".." and "%2F" reach the server as written.
// "Connection: close" makes the end of the answer the end of the stream.
std::string Request(const std::string& method, const std::string& target) {
  return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

class ContentServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content_ = scratch_.path() / "content";
    bundle_ = RandomBytes(300001, 11);
    WriteFile(content_ / "bk" / "Video_BK", bundle_);
    WriteFile(content_ / "bk" / ".Video_BK.part-x1y2z3", kSecret);
    WriteFile(content_ / "bk" / "sub" / "inner", kSecret);
    WriteFile(content_ / "secret.txt", kSecret);
    ServerOptions options;
    options.content = content_;
    server_ = std::make_unique<ArbookServer>(options);
    const ErrorOr<void> started = server_->Start();
    ASSERT_TRUE(started.ok()) << started.error().message();
  }

  ScratchDir scratch_;
  fs::path content_;
  std::string bundle_;
  // Last member, so the server is destroyed before the folder its files live in.
  std::unique_ptr<ArbookServer> server_;
};

TEST_F(ContentServerTest, HeadSendsTheLengthAndNoBody) {
  const std::string answer = RawExchange(server_->port(), Request("HEAD", "/bk/Video_BK"));
  ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  EXPECT_NE(answer.find("Content-Length: " + std::to_string(bundle_.size()) + "\r\n"),
            std::string::npos)
      << answer;
  const std::size_t headerEnd = answer.find("\r\n\r\n");
  ASSERT_NE(headerEnd, std::string::npos);
  // Exactly the head and its four closing bytes: a body, or even one stray byte, would make the
  // answer longer.
  EXPECT_EQ(answer.size(), headerEnd + 4) << "HEAD must not send body bytes";
}

TEST_F(ContentServerTest, GetSendsTheFileAsStored) {
  const std::string answer = RawExchange(server_->port(), Request("GET", "/bk/Video_BK"));
  const std::size_t headerEnd = answer.find("\r\n\r\n");
  ASSERT_NE(headerEnd, std::string::npos);
  // The bundle may itself contain a blank-line sequence, but find returned the first one, which
  // ends the head. The comparison covers zero bytes too.
  EXPECT_EQ(answer.substr(headerEnd + 4), bundle_);
}

// A request target, sent as it stands, and the status both GET and HEAD must give.
struct Refusal {
  const char* target;
  int status;
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.target << " -> " << r.status; }

class ContentServerRefusalTest : public ContentServerTest,
                                 public ::testing::WithParamInterface<Refusal> {};

TEST_P(ContentServerRefusalTest, NamesOutsideBkAreRefused) {
  const Refusal& c = GetParam();
  for (const char* method : {"GET", "HEAD"}) {
    const std::string answer = RawExchange(server_->port(), Request(method, c.target));
    EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(c.status), 0), 0u)
        << method << " " << c.target << ": " << answer;
    // Checked apart from the status, as an error answer could still carry the file's text.
    EXPECT_EQ(answer.find(kSecret), std::string::npos) << method << " " << c.target;
  }
}

// %2F, %5C, %2e and %00 decode to a slash, a backslash, a dot and a zero byte, so their 400 shows
// that the name is judged after decoding. A plain single name that is no file, such as the folder
// "sub" or Missing_BK, gets 404, as does a path outside /bk/.
INSTANTIATE_TEST_SUITE_P(Targets, ContentServerRefusalTest,
                         ::testing::Values(Refusal{"/bk/../secret.txt", 400},
                                           Refusal{"/bk/..%2Fsecret.txt", 400},
                                           Refusal{"/bk/%2e%2e%2fsecret.txt", 400},
                                           Refusal{"/bk/..%5Csecret.txt", 400},
                                           Refusal{"/bk/..\\secret.txt", 400},
                                           Refusal{"/bk/%2F" "etc%2Fpasswd", 400},
                                           Refusal{"/bk//etc/passwd", 400},
                                           Refusal{"/bk/..", 400},
                                           Refusal{"/bk/", 400},
                                           Refusal{"/bk/sub/inner", 400},
                                           Refusal{"/bk/sub", 404},
                                           Refusal{"/bk/.Video_BK.part-x1y2z3", 400},
                                           Refusal{"/bk/Video_BK%00.txt", 400},
                                           Refusal{"/bk/Missing_BK", 404},
                                           Refusal{"/secret.txt", 404}),
                         [](const auto& info) { return "request" + std::to_string(info.index); });

struct OptionsCase {
  std::vector<std::string> args;
  bool ok;
  const char* named;  // what the message must name when refused
};
void PrintTo(const OptionsCase& c, std::ostream* os) {
  for (const std::string& a : c.args) *os << a << ' ';
}

class ServerOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ServerOptionsTest, ParsesOrRefusesWithExitTwo) {
  const OptionsCase& c = GetParam();
  const ParsedServerOptions r = ParseServerOptions(c.args);
  EXPECT_EQ(r.ok, c.ok) << r.message;
  if (!c.ok) {
    // Exit code 2 marks a bad command line; a server that parsed its options but could not start
    // exits with 1, as the last test shows.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.message.find(c.named), std::string::npos) << r.message;
  }
}

// 65536 is one above the highest port, and "80x" starts with a valid number but must not be read
// as 80. An option at the end without its value is refused by name, and so is a missing --content.
// Port 0 is accepted, while 0 is refused for the connection bound and the keep-alive time.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ServerOptionsTest,
    ::testing::Values(
        OptionsCase{{"--host", "127.0.0.1", "--port", "0", "--content", "c", "--db", "a.db",
                     "--verify-on-register"},
                    true, ""},
        OptionsCase{{"--content", "c", "--colour", "red"}, false, "--colour"},
        OptionsCase{{"--content", "c", "verify"}, false, "verify"},
        OptionsCase{{"--content", "c", "--port", "65536"}, false, "65536"},
        OptionsCase{{"--content", "c", "--port", "80x"}, false, "80x"},
        OptionsCase{{"--content", "c", "--port"}, false, "--port"},
        OptionsCase{{"--port", "0"}, false, "--content"},
        OptionsCase{{"--content", "c", "--max-connections-per-address", "0"}, false, "--max-connections-per-address"},
        OptionsCase{{"--content", "c", "--max-connections-per-address"}, false, "--max-connections-per-address"},
        OptionsCase{{"--content", "c", "--keep-alive-timeout", "0"}, false, "--keep-alive-timeout"}),
    [](const auto& info) { return "line" + std::to_string(info.index); });

// Every value differs from the others, so one stored in the wrong field is noticed.
TEST(ServerOptionsFields, AllValuesAreKept) {
  const ParsedServerOptions r = ParseServerOptions(
      {"--host", "0.0.0.0", "--port", "8123", "--content", "/srv/c", "--db", "/srv/a.db",
       "--verify-on-register"});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.options.host, "0.0.0.0");
  EXPECT_EQ(r.options.port, 8123);
  EXPECT_EQ(r.options.content, "/srv/c");
  EXPECT_EQ(r.options.db, "/srv/a.db");
  EXPECT_TRUE(r.options.verifyOnRegister);
}

// 3 and 20 differ from the defaults 32 and 1, so an option that is accepted but then ignored fails
// here.
TEST(ServerOptionsFields, ConnectionLimitsHaveDefaultsAndAreKept) {
  const ParsedServerOptions defaults = ParseServerOptions({"--content", "c"});
  ASSERT_TRUE(defaults.ok);
  EXPECT_EQ(defaults.options.maxConnectionsPerAddress, 32);
  EXPECT_EQ(defaults.options.keepAliveTimeoutSeconds, 1);
  const ParsedServerOptions r =
      ParseServerOptions({"--content", "c", "--max-connections-per-address", "3", "--keep-alive-timeout", "20"});
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.options.maxConnectionsPerAddress, 3);
  EXPECT_EQ(r.options.keepAliveTimeoutSeconds, 20);
  EXPECT_NE(std::string(kServerUsage).find("--max-connections-per-address N"), std::string::npos);
}

// The program as a child: stdout and stderr come back through pipes.
class ServerProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the write ends become stdout and stderr, and the read ends, which only the
    // parent uses, are closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<std::string> all = {ARBOOK_SERVER_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of `all`, so `all` must not change or go away before
    // posix_spawn returns.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // posix_spawn returns its error number instead of setting errno. `rc` is examined only after
    // the clean-up below.
    const int rc = posix_spawn(&pid_, ARBOOK_SERVER_BIN, &actions, nullptr, argv.data(), environ);
    // The parent must also close its write ends: while it held one open, ReadAllErr would never
    // reach the end of the stream.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
    if (rc != 0) throw std::runtime_error("cannot start " ARBOOK_SERVER_BIN);
  }

  ~ServerProcess() {
    // Wait sets pid_ to -1 once the child is collected. The guard matters, because kill(-1,
    // SIGKILL) would hit every process this user may signal.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
    ::close(err_);
  }

  // One line of stdout, waiting at most a few seconds.
  std::string ReadLine() {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char c;
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      // One byte at a time, so nothing after the line end is taken from the pipe. End of file or
      // an error ends the line too, and what was read so far is returned.
      if (::read(out_, &c, 1) != 1 || c == '\n') break;
      line.push_back(c);
    }
    return line;
  }

  std::string ReadAllErr() {
    // Blocks until every write end of the pipe is closed, which for a plain child means its exit;
    // the tests therefore call Wait first.
    std::string s;
    char buf[512];
    ssize_t n;
    while ((n = ::read(err_, buf, sizeof(buf))) > 0) s.append(buf, static_cast<std::size_t>(n));
    return s;
  }

  // Only for a child not yet collected by Wait, as pid_ is -1 afterwards and kill would then
  // address far more than one process.
  void Signal(int sig) { ::kill(pid_, sig); }

  // Exit status, or -1 when it did not end normally within a few seconds.
  int Wait() {
    // 500 rounds of 10 ms, about 5 seconds. WNOHANG makes waitpid return 0 while the child is
    // still running.
    for (int i = 0; i < 500; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // The child is collected and its number may be used again by the system, so the destructor
        // must not signal it.
        pid_ = -1;
        // Death by a signal gives -1, so a program that does not handle SIGTERM cannot pass for
        // one that exits with 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

TEST(ArbookServerProgram, AnnouncesItsPortServesAndStopsOnSignal) {
  ScratchDir scratch;
  const std::string bundle = RandomBytes(4096, 12);
  WriteFile(scratch.path() / "bk" / "ARColoring_BK", bundle);
  // Port 0 lets the system pick a free port, so the test must learn it from the line the program
  // prints.
  ServerProcess server({"--host", "127.0.0.1", "--port", "0", "--content", scratch.path().string()});
  const std::string line = server.ReadLine();
  const std::string prefix = "listening on 127.0.0.1:";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  // The text after the prefix is the port. The request is sent only after this line has been read,
  // so it cannot come before the program announces itself.
  const int port = std::stoi(line.substr(prefix.size()));
  ASSERT_GT(port, 0);
  const std::string answer = RawExchange(port, Request("HEAD", "/bk/ARColoring_BK"));
  EXPECT_NE(answer.find("Content-Length: 4096\r\n"), std::string::npos) << answer;
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(), 0);
}

// The folder does not exist either, but the exit code is 2 and not 1: the options are refused
// before the content is looked at.
TEST(ArbookServerProgram, UnknownOptionExitsWithTwoAndNamesIt) {
  ServerProcess server({"--content", "/nonexistent", "--frobnicate"});
  EXPECT_EQ(server.Wait(), 2);
  EXPECT_NE(server.ReadAllErr().find("--frobnicate"), std::string::npos);
}

// A valid command line with a folder that was never created: this fails at start, with exit code
// 1, and the message names the path.
TEST(ArbookServerProgram, MissingContentFolderFailsToStart) {
  ScratchDir scratch;
  ServerProcess server({"--port", "0", "--content", (scratch.path() / "absent").string()});
  EXPECT_EQ(server.Wait(), 1);
  EXPECT_NE(server.ReadAllErr().find("absent"), std::string::npos);
}

}  // namespace
}  // namespace arbook::test
