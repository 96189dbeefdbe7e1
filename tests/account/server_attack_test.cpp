// arbook-server under attack from loopback addresses (Linux routes all of 127/8 locally):
// crowds of slow clients, a header flood, guesses meant to lock an owner out, and the
// account store going away mid-run. Each is bounded in connections and time; where the
// store matters it runs against the SQLite file and against PostgreSQL.
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "account/postgres_server.h"
#include "account/server_process.h"
#include "server/account_routes.h"
#include "server/arbook_server.h"
#include "web/web_test_support.h"

namespace arbook::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

bool RaiseDescriptors(rlim_t want) {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, want);
  ::setrlimit(RLIMIT_NOFILE, &limit);
  return limit.rlim_cur >= want;
}

std::string LoginForm(const std::string& id, const std::string& pw) {
  return "user_id=" + id + "&user_pwd=" + pw + "&title=bk&device_code=d";
}

class StoreTest : public ::testing::TestWithParam<std::string> {
 public:
  void SetUp() override {
    if (GetParam() == "postgres") {
      pg_ = PostgresServer::Get();
      ASSERT_NE(pg_, nullptr) << "PostgreSQL could not be started for the tests";
      db_ = pg_->NewDatabase();
    } else {
      // In memory where there is a tmpfs, as the PostgreSQL of the tests runs without fsync:
      // these tests time the server, not a disk that other programs keep busy.
      char shm[] = "/dev/shm/arbook-attack-XXXXXX";
      if (::mkdtemp(shm)) shm_ = shm;
      db_ = ((shm_.empty() ? scratch_.path() : std::filesystem::path(shm_)) / "accounts.db").string();
    }
    WriteFile(scratch_.path() / "bk" / "Video_BK", RandomBytes(300001, 5));
  }
  void TearDown() override {
    server_.reset();
    std::error_code ec;
    if (!shm_.empty()) std::filesystem::remove_all(shm_, ec);
  }
  template <class Adjust>
  void Start(Adjust adjust) {
    ServerOptions o;
    o.content = scratch_.path();
    o.db = db_;
    o.cheapHash = true;
    o.verifyOnRegister = true;
    adjust(o);
    server_ = std::make_unique<ArbookServer>(o);
    const ErrorOr<void> started = server_->Start();
    ASSERT_TRUE(started.ok()) << started.error().message();
  }
  httplib::Result Post(const std::string& from, const std::string& page, const std::string& form) {
    httplib::Client client("127.0.0.1", server_->port());
    client.set_interface(from);
    client.set_read_timeout(30);
    return client.Post(("/appgate_api/" + page).c_str(), form, "application/x-www-form-urlencoded");
  }
  std::string Body(const httplib::Result& r) { return r ? r->body : "<no answer>"; }
  void Register(const std::string& id, const std::string& pw) {
    ASSERT_EQ(Body(Post("127.0.0.1", "register.php",
                        "username=" + id + "&password=" + pw + "&name=N&email=" + id + "@example.org")),
              "Successfully Registered User");
  }

  ScratchDir scratch_;
  PostgresServer* pg_ = nullptr;
  std::string db_;
  std::unique_ptr<ArbookServer> server_;
  std::string shm_;
};

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

enum class Slow { Header, Body };

// 1,280 connections sending their header a byte at a time, or 1,056 sending their body so,
// from 40 addresses, while a normal client logs in and HEADs a bundle. Every connection is
// cut by its whole-request deadline however often it sends a byte.
void SlowCrowd(StoreTest& t, ArbookServer& server, Slow kind) {
  const int count = kind == Slow::Header ? 1280 : 1056;
  std::vector<int> fds;
  for (int i = 0; i < count; ++i) {
    const int fd = ConnectFrom("127.0.0." + std::to_string(2 + i % 40), server.port());
    ASSERT_GE(fd, 0) << i;
    fds.push_back(fd);
  }
  const std::string start = kind == Slow::Header
                                ? std::string("GET /bk/Video_BK HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ")
                                : "POST /appgate_api/login.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                  "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 200\r\n\r\nuser_id=";
  for (int fd : fds) ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
  const auto attackStart = Clock::now();
  std::atomic<bool> stop{false};
  std::thread dribbler([&] {
    // A byte on every connection each 400 ms: far more often than any per-read time-out.
    while (!stop) {
      for (int fd : fds) ::send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      for (int i = 0; i < 4 && !stop; ++i) std::this_thread::sleep_for(milliseconds(100));
    }
  });
  std::this_thread::sleep_for(milliseconds(500));
  for (int round = 0; round < 2; ++round) {
    auto asked = Clock::now();
    const std::string login = t.Body(t.Post("127.0.0.1", "login.php", LoginForm("mina01", "pw")));
    const auto loginTook = Clock::now() - asked;
    EXPECT_EQ(login.rfind("Login Successfully ", 0), 0u) << login;
    EXPECT_LT(loginTook, seconds(1)) << std::chrono::duration<double>(loginTook).count() << " s";
    httplib::Client client("127.0.0.1", server.port());
    asked = Clock::now();
    auto head = client.Head("/bk/Video_BK");
    const auto headTook = Clock::now() - asked;
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_LT(headTook, milliseconds(500)) << std::chrono::duration<double>(headTook).count() << " s";
    std::this_thread::sleep_for(milliseconds(300));
  }
  // The deadline (3 s for the header; 3 s and 200 bytes at 1 kB/s for the body) ends them all.
  std::size_t closed = 0, with408 = 0;
  std::vector<bool> done(fds.size(), false);
  while (closed < fds.size() && Clock::now() - attackStart < seconds(8)) {
    std::vector<pollfd> polls;
    for (std::size_t i = 0; i < fds.size(); ++i)
      if (!done[i]) polls.push_back(pollfd{fds[i], POLLIN, 0});
    ::poll(polls.data(), polls.size(), 100);
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (done[i]) continue;
      char buf[512];
      const ssize_t n = ::recv(fds[i], buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0 && std::string(buf, static_cast<std::size_t>(n)).rfind("HTTP/1.1 408", 0) == 0) ++with408;
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        done[i] = true;
        ++closed;
      }
    }
  }
  const auto allClosed = Clock::now() - attackStart;
  stop = true;
  dribbler.join();
  for (int fd : fds) ::close(fd);
  EXPECT_EQ(closed, fds.size());
  EXPECT_GE(with408, fds.size() * 9 / 10) << "cut requests are told why";
  EXPECT_LT(allClosed, seconds(7)) << std::chrono::duration<double>(allClosed).count() << " s";
}

TEST_P(StoreTest, SlowHeadersHoldNoHandler) {
  if (!RaiseDescriptors(8192)) GTEST_SKIP() << "too few file descriptors";
  Start([](ServerOptions& o) { o.readTimeoutSeconds = 3; o.keepAliveTimeoutSeconds = 5; });
  Register("mina01", "pw");
  SlowCrowd(*this, *server_, Slow::Header);
}

TEST_P(StoreTest, SlowBodiesHoldNoHandler) {
  if (!RaiseDescriptors(8192)) GTEST_SKIP() << "too few file descriptors";
  Start([](ServerOptions& o) { o.readTimeoutSeconds = 3; o.keepAliveTimeoutSeconds = 5; });
  Register("mina01", "pw");
  SlowCrowd(*this, *server_, Slow::Body);
}

// Ten addresses guess the owner's password, each until it is refused; the owner, from an
// eleventh, gets in (a little slowed) and the guessers stay refused.
TEST_P(StoreTest, StrangersCannotLockTheOwnerOut) {
  Start([](ServerOptions& o) {
    o.loginFailsPerId = 5;
    o.loginDelayMilliseconds = 20;
  });
  Register("mina01", "right");
  std::vector<std::thread> guessers;
  std::atomic<int> refused{0}, wrong{0};
  for (int a = 0; a < 10; ++a) {
    guessers.emplace_back([&, a] {
      const std::string from = "127.0.0." + std::to_string(20 + a);
      for (int i = 0; i < 8; ++i) {
        const std::string answer = Body(Post(from, "login.php", LoginForm("mina01", "guess" + std::to_string(i))));
        if (answer == "Wrong Password") ++wrong;
        if (answer == kTooManyAttempts) ++refused;
      }
    });
  }
  for (auto& g : guessers) g.join();
  EXPECT_EQ(wrong.load(), 50) << "five guesses per address";
  EXPECT_EQ(refused.load(), 30);
  const auto asked = Clock::now();
  const std::string owner = Body(Post("127.0.0.31", "login.php", LoginForm("mina01", "right")));
  EXPECT_EQ(owner.rfind("Login Successfully ", 0), 0u) << owner;
  EXPECT_LT(Clock::now() - asked, seconds(3)) << "slowed, never locked";
  EXPECT_EQ(Body(Post("127.0.0.20", "login.php", LoginForm("mina01", "right"))), kTooManyAttempts);
}

// PostgreSQL stopped while the server runs: every login gets 503 with a plain-text reason
// (never "Wrong UserID"), none is counted as a failure, and logins work again once it is back.
TEST(StoreOutageTest, AStoppedStoreAnswers503AndCountsNothing) {
  PostgresServer* pg = PostgresServer::Get();
  ASSERT_NE(pg, nullptr) << "PostgreSQL could not be started for the tests";
  ScratchDir scratch;
  ServerOptions o;
  o.content = scratch.path();
  o.db = pg->NewDatabase();
  o.cheapHash = true;
  o.verifyOnRegister = true;
  o.loginFailsPerId = 3;
  o.loginFailsPerAddress = 3;
  o.loginDelayMilliseconds = 10;
  ArbookServer server(o);
  const ErrorOr<void> started = server.Start();
  ASSERT_TRUE(started.ok()) << started.error().message();
  httplib::Client client("127.0.0.1", server.port());
  auto post = [&](const std::string& page, const std::string& form) {
    return client.Post(("/appgate_api/" + page).c_str(), form, "application/x-www-form-urlencoded");
  };
  ASSERT_EQ(post("register.php", "username=mina01&password=right&name=M&email=m@example.org")->body,
            "Successfully Registered User");
  ASSERT_TRUE(pg->Halt());
  for (int i = 0; i < 8; ++i) {
    auto r = post("login.php", LoginForm("mina01", i % 2 ? "right" : "wrong"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503) << r->body;
    EXPECT_EQ(r->body, kStoreUnavailable);
    EXPECT_EQ(r->get_header_value("Content-Type").rfind("text/plain", 0), 0u);
  }
  auto reg = post("register.php", "username=kid777&password=pw&name=K&email=k@example.org");
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->status, 503);
  ASSERT_TRUE(pg->Resume());
  EXPECT_EQ(post("login.php", LoginForm("mina01", "wrong"))->body, "Wrong Password") << "the outage counted nothing";
  EXPECT_EQ(post("login.php", LoginForm("mina01", "right"))->body.rfind("Login Successfully ", 0), 0u);
}

std::size_t StatusKiB(pid_t pid, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stoul(line.substr(std::strlen(field)));
  return 0;
}

// 200 MB of header lines on one connection: answered 431 after the first 8 KiB, closed, and
// the server's memory hardly grows.
TEST(HeaderFloodTest, AFloodIsCutAt431WithoutTheServerGrowing) {
  ScratchDir scratch;
  WriteFile(scratch.path() / "bk" / "Video_BK", "v");
  ServerProcess server(scratch.path().string(), {"--cheap-hash"});
  ASSERT_TRUE(server.running()) << server.startLine();
  const std::size_t before = StatusKiB(server.pid(), "VmRSS:");
  const int fd = ConnectFrom("127.0.0.2", server.port());
  ASSERT_GE(fd, 0);
  std::string answer;
  std::atomic<bool> closed{false};
  std::thread reader([&] {
    char buf[4096];
    const auto end = Clock::now() + seconds(30);
    while (Clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      answer.append(buf, static_cast<std::size_t>(n));
    }
    closed = true;
  });
  const std::string line = "X-Flood: " + std::string(1013, 'f') + "\r\n";  // 1 kB a line
  std::string chunk = "GET /bk/Video_BK HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  while (chunk.size() < (1u << 20)) chunk += line;
  std::size_t sent = 0;
  const std::size_t total = 200u << 20;
  // The whole flood is sent unless the server resets the connection first.
  while (sent < total) {
    const ssize_t n = ::send(fd, chunk.data(), std::min(chunk.size(), total - sent), MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  std::printf("flood: %zu bytes sent\n", sent);
  reader.join();
  ::close(fd);
  const std::size_t peak = StatusKiB(server.pid(), "VmHWM:");
  std::printf("flood: server resident %zu KiB before, peak %zu KiB\n", before, peak);
  EXPECT_EQ(answer.rfind("HTTP/1.1 431", 0), 0u) << answer.substr(0, 200);
  EXPECT_TRUE(closed.load());
  EXPECT_LT(peak - std::min(peak, before), 64u * 1024) << "KiB of growth; sent " << sent << " bytes";
  // And it still serves.
  EXPECT_EQ(RawExchange(server.port(), "HEAD /bk/Video_BK HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                .rfind("HTTP/1.1 200", 0),
            0u);
}

}  // namespace
}  // namespace arbook::test
