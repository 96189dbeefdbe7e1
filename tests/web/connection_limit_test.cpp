// arbook-server's bound on connections per client address, over real sockets from several
// loopback source addresses: connections past the bound are closed at once while other
// addresses are served, the count is given back however a connection ends, and the address
// the server counts is the one the account limits see.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstring>

#include "server/arbook_server.h"
#include "server/socket_address.h"
#include "web/web_test_support.h"

namespace arbook::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kBound = 4;
// Without a Connection header HTTP/1.1 keeps the connection open, so a socket that sent this still
// counts against its address after the answer.
constexpr const char* kHead = "HEAD /bk/Video_BK HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Sockets closed when the test ends, however it ends.
struct Connections {
  // A failed connect may be stored here before the test checks it; close() on a negative
  // descriptor only returns an error.
  std::vector<int> fds;
  ~Connections() { CloseAll(); }
  void CloseAll() {
    for (int fd : fds) ::close(fd);
    // Emptied so that the destructor does not close the same numbers again, which the system may
    // have given to newer sockets by then.
    fds.clear();
  }
};

// Sends a HEAD on a kept-alive connection and returns the answer's head, or what came before
// the server closed the connection.
std::string HeadOn(int fd) {
  ::send(fd, kHead, std::strlen(kHead), MSG_NOSIGNAL);
  std::string answer;
  const auto end = Clock::now() + seconds(5);
  // An answer to HEAD ends at the blank line, so nothing that belongs to a later answer is read
  // and lost here.
  while (answer.find("\r\n\r\n") == std::string::npos && Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    // Short waits let the loop look at its deadline about every 50 ms even when the server sends
    // nothing.
    if (::poll(&p, 1, 50) <= 0) continue;
    char buf[1024];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // Zero is an orderly close and a negative value an error such as a reset; both end the answer
    // with what has arrived.
    if (n <= 0) break;
    answer.append(buf, static_cast<std::size_t>(n));
  }
  return answer;
}

// rfind from position 0 tests the prefix only. An empty answer, as from a connection closed
// without a word, is not OK.
bool IsOk(const std::string& answer) { return answer.rfind("HTTP/1.1 200", 0) == 0; }

// Opens `count` connections from `source`, each answered once and kept alive, so that the
// server counts every one of them. A connection refused (the address's earlier connections
// not yet given back) is dropped and tried again until the deadline.
std::vector<int> HoldServed(const std::string& source, int port, int count, milliseconds deadline) {
  std::vector<int> held;
  const auto end = Clock::now() + deadline;
  // May return fewer than `count` when the deadline passes, so callers check the size.
  while (static_cast<int>(held.size()) < count && Clock::now() < end) {
    const int fd = ConnectFrom(source, port);
    if (fd >= 0 && IsOk(HeadOn(fd))) {
      held.push_back(fd);
      continue;
    }
    // The refused socket is closed before the next try, and the pause gives the server time to
    // notice connections that have ended.
    if (fd >= 0) ::close(fd);
    std::this_thread::sleep_for(milliseconds(20));
  }
  return held;
}

// Which of `fds` the server closes within `window`, with what they had been sent.
struct Closing {
  // `closed` and `answers` run parallel to the descriptors given to ClosedWithin, so index i means
  // the same connection in all three.
  std::vector<bool> closed;
  std::vector<std::string> answers;
  int count = 0;
  Clock::duration lastAfter{};  // when the last one closed, from the start of the watch
};
Closing ClosedWithin(const std::vector<int>& fds, milliseconds window) {
  Closing c;
  c.closed.assign(fds.size(), false);
  c.answers.assign(fds.size(), "");
  const auto start = Clock::now();
  const auto end = start + window;
  while (Clock::now() < end) {
    // Built anew each round from the connections still open: one at end of file stays readable and
    // would make poll return at once, turning the wait into a busy loop.
    std::vector<pollfd> polls;
    for (std::size_t i = 0; i < fds.size(); ++i)
      if (!c.closed[i]) polls.push_back(pollfd{fds[i], POLLIN, 0});
    if (polls.empty()) break;
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now());
    // The end may pass between the loop's check and this call. The negative rest is raised to 0,
    // because poll takes a negative time-out as "wait for ever".
    if (::poll(polls.data(), polls.size(), static_cast<int>(std::max<long>(left.count(), 0))) <= 0) continue;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (c.closed[i]) continue;
      // Positions in `polls` shift as connections drop out, so each descriptor is asked again by
      // itself, without waiting, instead of mapping the results back.
      pollfd p{fds[i], POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) continue;
      char buf[1024];
      const ssize_t n = ::recv(fds[i], buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) {
        // Data does not mean closed. A 503 followed by a close takes two rounds: the first stores
        // the text, the next reads 0 and marks the connection.
        c.answers[i].append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        // A reset counts as closed too; only "nothing to read yet" leaves the connection open. The
        // client's descriptor is not closed here and stays with the caller.
        c.closed[i] = true;
        ++c.count;
        c.lastAfter = Clock::now() - start;
      }
    }
  }
  return c;
}

// A refused connection is answered 503 or, when the answer did not fit, nothing.
void ExpectRefusals(const Closing& c) {
  for (std::size_t i = 0; i < c.closed.size(); ++i) {
    if (!c.closed[i]) continue;
    EXPECT_TRUE(c.answers[i].empty() || c.answers[i].rfind("HTTP/1.1 503", 0) == 0) << c.answers[i];
  }
}

class ConnectionLimitTest : public ::testing::Test {
 protected:
  void Start(int readTimeoutSeconds, int keepAliveTimeoutSeconds) {
    bundle_ = RandomBytes(300001, 3);
    WriteFile(scratch_.path() / "bk" / "Video_BK", bundle_);
    ServerOptions options;
    options.content = scratch_.path();
    options.maxConnectionsPerAddress = kBound;
    options.readTimeoutSeconds = readTimeoutSeconds;
    options.keepAliveTimeoutSeconds = keepAliveTimeoutSeconds;
    options.cheapHash = true;
    options.loginFailsPerAddress = 3;
    server_ = std::make_unique<ArbookServer>(options);
    const ErrorOr<void> started = server_->Start();
    ASSERT_TRUE(started.ok()) << started.error().message();
  }
  int port() const { return server_->port(); }

  ScratchDir scratch_;
  std::string bundle_;
  // Declared last and so destroyed first: the server is gone before the scratch folder it serves
  // from.
  std::unique_ptr<ArbookServer> server_;
};

TEST_F(ConnectionLimitTest, ConnectionsPastTheBoundAreClosedAtOnceWhileOthersAreServed) {
  // Idle connections stay held for the whole test.
  Start(30, 30);
  Connections idle;
  for (int i = 0; i < kBound + 2; ++i) {
    const int fd = ConnectFrom("127.0.0.2", port());
    ASSERT_GE(fd, 0);
    idle.fds.push_back(fd);
  }
  // Which ones are refused depends on the order their handlers start; how many does not.
  const Closing closing = ClosedWithin(idle.fds, seconds(3));
  // Six connections against a bound of 4 leave 2 to refuse. As four stay open, the watch runs its
  // full 3 seconds and would also catch a third one closing.
  EXPECT_EQ(closing.count, 2);
  ExpectRefusals(closing);
  EXPECT_LT(closing.lastAfter, milliseconds(1500)) << "well before the 30 s time-outs";

  const auto asked = Clock::now();
  EXPECT_TRUE(IsOk(RawExchange(port(), "HEAD /bk/Video_BK HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")));
  EXPECT_LT(Clock::now() - asked, seconds(1));

  Connections other;
  for (int i = 0; i < kBound; ++i) {
    const int fd = ConnectFrom("127.0.0.3", port());
    ASSERT_GE(fd, 0);
    other.fds.push_back(fd);
  }
  // Exactly kBound connections from a second address, while the first address is full: none may be
  // closed, so the count is per address and the bound itself is still allowed.
  EXPECT_EQ(ClosedWithin(other.fds, milliseconds(500)).count, 0);
  for (int fd : other.fds) EXPECT_TRUE(IsOk(HeadOn(fd)));

  // The held ones were waiting for their first request, not dropped.
  for (std::size_t i = 0; i < idle.fds.size(); ++i) {
    // The four survivors get their first request only now, after several seconds of silence.
    if (closing.closed[i]) continue;
    EXPECT_TRUE(IsOk(HeadOn(idle.fds[i])));
  }
}

// The ways a held connection can end. Each must lower the address's count exactly once.
enum class Ending { ClientCloses, ClientResets, ReadTimeOut, KeepAliveTimeOut };
struct ReleaseCase {
  const char* name;
  Ending ending;
  // The ending under test decides which of the two time-outs is short; the other is 30 seconds,
  // far beyond the 10-second watch, so it cannot be what closed the connection.
  int readTimeoutSeconds;
  int keepAliveTimeoutSeconds;  // long enough for the checks made while connections are held
};
void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ConnectionLimitReleaseTest : public ConnectionLimitTest, public ::testing::WithParamInterface<ReleaseCase> {};

// Fills the address to its bound, shows that one more is refused, ends the held connections in the
// given way, then fills and overfills it again.
TEST_P(ConnectionLimitReleaseTest, TheAddressMayConnectAgainOnceItsConnectionsEnd) {
  const ReleaseCase& c = GetParam();
  Start(c.readTimeoutSeconds, c.keepAliveTimeoutSeconds);
  Connections held;
  held.fds = HoldServed("127.0.0.2", port(), kBound, seconds(5));
  ASSERT_EQ(held.fds.size(), static_cast<std::size_t>(kBound));
  Connections extra;
  extra.fds.push_back(ConnectFrom("127.0.0.2", port()));
  ASSERT_GE(extra.fds[0], 0);
  // Returns as soon as the one connection closes, so the held ones normally stay well inside the
  // 3-second keep-alive time of the KeepAliveTimeOut case.
  const Closing refused = ClosedWithin(extra.fds, seconds(1));
  ASSERT_EQ(refused.count, 1) << "the bound is reached";
  ExpectRefusals(refused);
  extra.CloseAll();

  switch (c.ending) {
    case Ending::ClientCloses:
      held.CloseAll();
      break;
    case Ending::ClientResets:
      for (int fd : held.fds) {
        // Linger switched on with a time of 0 makes close() send a reset instead of the normal end
        // of stream, so the server sees an error and not an end of file.
        const linger now{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
      }
      held.CloseAll();
      break;
    case Ending::ReadTimeOut: {
      // Half a request, then nothing: the read time-out ends each connection.
      const std::string half = "GET /bk/Video_BK HTTP/1.1\r\nHost: 127.0.0.1\r\n";
      // The text ends after the Host line, without the blank line that completes a head, so the
      // server is left in the middle of reading a request.
      for (int fd : held.fds) ::send(fd, half.data(), half.size(), MSG_NOSIGNAL);
      ASSERT_EQ(ClosedWithin(held.fds, seconds(10)).count, kBound);
      held.CloseAll();
      break;
    }
    case Ending::KeepAliveTimeOut:
      // No next request: the keep-alive time ends each connection.
      ASSERT_EQ(ClosedWithin(held.fds, seconds(10)).count, kBound);
      held.CloseAll();
      break;
  }

  Connections again;
  // HoldServed tries again when refused, which matters here: the server may lower its count a
  // moment after the client's close.
  again.fds = HoldServed("127.0.0.2", port(), kBound, seconds(5));
  EXPECT_EQ(again.fds.size(), static_cast<std::size_t>(kBound)) << "every count was given back";
  // CloseAll emptied `extra` above, so index 0 is this new connection. Had the four endings been
  // counted twice, the count would be too low now and this fifth connection would be let in and
  // stay open.
  extra.fds.push_back(ConnectFrom("127.0.0.2", port()));
  ASSERT_GE(extra.fds[0], 0);
  EXPECT_EQ(ClosedWithin(extra.fds, seconds(1)).count, 1) << "and none was given back twice";
}

INSTANTIATE_TEST_SUITE_P(Endings, ConnectionLimitReleaseTest,
                         ::testing::Values(ReleaseCase{"ClientCloses", Ending::ClientCloses, 30, 30},
                                           ReleaseCase{"ClientResets", Ending::ClientResets, 30, 30},
                                           ReleaseCase{"ReadTimeOut", Ending::ReadTimeOut, 1, 30},
                                           ReleaseCase{"KeepAliveTimeOut", Ending::KeepAliveTimeOut, 30, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// `connection` is a whole header line with its line end, such as "Connection: close\r\n", or empty
// to keep the connection alive.
std::string LoginRequest(const std::string& connection) {
  const std::string form = "user_id=nobody&user_pwd=x&title=bk&device_code=d";
  return "POST /appgate_api/login.php HTTP/1.1\r\nHost: 127.0.0.1\r\n" + connection +
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(form.size()) +
         "\r\n\r\n" + form;
}

// One answer read from a kept-alive connection: the head, and the body its Content-Length
// gives (none for a HEAD).
struct Answer {
  std::string head;
  std::string body;
};
// `pending` holds bytes received but not yet used. Pass the same string for every answer on one
// connection, or the start of the next answer is lost. `head` says that the request was a HEAD:
// its answer names a length but sends no body, and waiting for one would last until the deadline.
Answer ReadAnswer(int fd, std::string& pending, bool head) {
  Answer a;
  const auto end = Clock::now() + seconds(10);
  // Appends one chunk to `pending`; false means the connection ended or the deadline passed.
  auto more = [&] {
    while (Clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[8192];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return false;
      pending.append(buf, static_cast<std::size_t>(n));
      return true;
    }
    return false;
  };
  std::size_t headEnd;
  // Without a complete head the answer comes back empty, and what did arrive stays in `pending`.
  while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos)
    if (!more()) return a;
  a.head = pending.substr(0, headEnd + 4);
  pending.erase(0, headEnd + 4);
  std::size_t length = 0;
  const std::size_t at = a.head.find("Content-Length: ");
  // 16 is the length of "Content-Length: ", and stoul stops at the line end after the digits.
  // Without the header the body is taken as empty.
  if (!head && at != std::string::npos) length = std::stoul(a.head.substr(at + 16));
  while (pending.size() < length)
    if (!more()) break;
  // If the connection ended early the body is shorter than promised, which the caller's comparison
  // then shows. Bytes beyond `length` remain for the next call.
  a.body = pending.substr(0, length);
  pending.erase(0, std::min(length, pending.size()));
  return a;
}

// A HEAD, a GET, a login and a pipelined pair share one socket. A stray or missing byte in any
// answer would shift every later one, so the order of the checks also tests where each answer
// ends.
TEST_F(ConnectionLimitTest, KeptAliveConnectionAnswersEveryRequestInOrder) {
  Start(30, 30);
  Connections c;
  c.fds.push_back(ConnectFrom("127.0.0.2", port()));
  ASSERT_GE(c.fds[0], 0);
  const int fd = c.fds[0];
  std::string pending;
  auto send = [&](const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); };

  send(kHead);
  Answer a = ReadAnswer(fd, pending, true);
  EXPECT_TRUE(IsOk(a.head)) << a.head;
  EXPECT_NE(a.head.find("Content-Length: " + std::to_string(bundle_.size()) + "\r\n"), std::string::npos);

  send("GET /bk/Video_BK HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  a = ReadAnswer(fd, pending, false);
  EXPECT_TRUE(IsOk(a.head)) << a.head;
  // Compared inside EXPECT_TRUE so that a failure prints the size and not 300001 bytes of binary
  // data.
  EXPECT_TRUE(a.body == bundle_) << "the file streams whole, " << a.body.size() << " bytes";

  send(LoginRequest(""));
  a = ReadAnswer(fd, pending, false);
  EXPECT_EQ(a.body, "Wrong UserID") << a.head;

  // Two requests in one write: the second is read from what the first read took in.
  send(std::string(kHead) + "GET /bk/Missing_BK HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  // Both answers may arrive in one recv; the 404 then waits in `pending` for the next ReadAnswer.
  EXPECT_TRUE(IsOk(ReadAnswer(fd, pending, true).head));
  a = ReadAnswer(fd, pending, false);
  EXPECT_EQ(a.head.rfind("HTTP/1.1 404", 0), 0u) << a.head;
  EXPECT_EQ(ClosedWithin(c.fds, seconds(2)).count, 1) << "closed after the request that asked for it";
}

// Covers two kinds of waiting: two connections already served once and idle, and one that has yet
// to send its first request.
TEST_F(ConnectionLimitTest, StopEndsConnectionsWaitingForTheirNextRequest) {
  Start(30, 30);
  Connections c;
  c.fds = HoldServed("127.0.0.2", port(), 2, seconds(5));
  ASSERT_EQ(c.fds.size(), 2u);
  c.fds.push_back(ConnectFrom("127.0.0.3", port()));  // sends nothing
  ASSERT_GE(c.fds.back(), 0);
  const auto start = Clock::now();
  server_->Stop();
  EXPECT_LT(Clock::now() - start, seconds(2)) << "not the 30 s keep-alive time";
  // Stop has returned by now, so this only collects the ends of stream already due on all three
  // sockets.
  EXPECT_EQ(ClosedWithin(c.fds, seconds(1)).count, 3);
}

// If the server saw one address for all clients, the last two logins would meet the limit used up
// by 127.0.0.2.
TEST_F(ConnectionLimitTest, FailedLoginsAreCountedPerRealClientAddress) {
  Start(30, 30);
  const std::string login = LoginRequest("Connection: close\r\n");
  auto body = [](const std::string& answer) {
    const std::size_t end = answer.find("\r\n\r\n");
    // Without a blank line the whole answer is returned, so a failed comparison shows what came
    // instead.
    return end == std::string::npos ? answer : answer.substr(end + 4);
  };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(body(RawExchangeFrom("127.0.0.2", port(), login)), "Wrong UserID");
  EXPECT_EQ(body(RawExchangeFrom("127.0.0.2", port(), login)), "Too many attempts. Please wait a minute.");
  EXPECT_EQ(body(RawExchangeFrom("127.0.0.3", port(), login)), "Wrong UserID");
  EXPECT_EQ(body(RawExchangeFrom("127.0.0.1", port(), login)), "Wrong UserID");
}

// Behind a trusted proxy the client is the last X-Forwarded-For entry; from anyone else the
// header is ignored, so a client cannot pick the address it is counted under.
TEST(ProxiedClientAddressTest, OnlyATrustedProxyNamesTheClient) {
  ScratchDir scratch;
  ServerOptions options;
  options.content = scratch.path();
  options.cheapHash = true;
  options.loginFailsPerAddress = 2;
  options.loginDelayMilliseconds = 10;
  options.trustedProxies = {"127.0.0.5"};
  ArbookServer server(options);
  const ErrorOr<void> started = server.Start();
  ASSERT_TRUE(started.ok()) << started.error().message();
  auto login = [&](const std::string& from, const std::string& forwarded) {
    const std::string form = "user_id=nobody&user_pwd=x";
    const std::string answer = RawExchangeFrom(
        from, server.port(),
        "POST /appgate_api/login.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + forwarded +
            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(form.size()) +
            "\r\n\r\n" + form);
    return answer.substr(answer.find("\r\n\r\n") + 4);
  };
  const std::string tooMany = "Too many attempts. Please wait a minute.";
  for (int i = 0; i < 2; ++i) EXPECT_EQ(login("127.0.0.5", "X-Forwarded-For: 203.0.113.9, 10.0.0.1\r\n"), "Wrong UserID");
  EXPECT_EQ(login("127.0.0.5", "X-Forwarded-For: 10.0.0.1\r\n"), tooMany);
  EXPECT_EQ(login("127.0.0.5", "X-Forwarded-For: 10.0.0.1, 10.0.0.2\r\n"), "Wrong UserID") << "another client";
  for (int i = 0; i < 2; ++i) EXPECT_EQ(login("127.0.0.6", "X-Forwarded-For: 10.0.0.3\r\n"), "Wrong UserID");
  EXPECT_EQ(login("127.0.0.6", "X-Forwarded-For: 10.0.0.4\r\n"), tooMany) << "counted by its own address";
}

struct AddressCase {
  const char* name;
  int family;
  const char* text;  // as given to inet_pton
  bool ok;
  const char* expected;
};
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class SocketAddressTextTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(SocketAddressTextTest, OneClientHasOneText) {
  const AddressCase& c = GetParam();
  // sockaddr_storage is large and aligned enough for each family used here, and the braces zero
  // the fields that are not set.
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (c.family == AF_INET) {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    v4->sin_family = AF_INET;
    // Stored in network byte order; the check below expects 4711 back in host order.
    v4->sin_port = htons(4711);
    ASSERT_EQ(::inet_pton(AF_INET, c.text, &v4->sin_addr), 1);
    length = sizeof *v4;
  } else if (c.family == AF_INET6) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(4711);
    ASSERT_EQ(::inet_pton(AF_INET6, c.text, &v6->sin6_addr), 1);
    length = sizeof *v6;
  } else {
    auto* local = reinterpret_cast<sockaddr_un*>(&storage);
    local->sun_family = AF_UNIX;
    // The copy has no length check, so the text must fit sun_path with its final zero; the one
    // path used, "/tmp/arbook.sock", needs 17 bytes.
    std::strcpy(local->sun_path, c.text);
    length = sizeof *local;
  }
  // A start value no case expects, so a call that returns true without setting the text fails the
  // comparison.
  std::string ip = "unchanged";
  int port = 0;
  EXPECT_EQ(SocketAddressText(reinterpret_cast<const sockaddr*>(&storage), length, ip, port), c.ok);
  if (c.ok) {
    EXPECT_EQ(ip, c.expected);
    EXPECT_EQ(port, 4711);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SocketAddressTextTest,
    ::testing::Values(AddressCase{"ipv4", AF_INET, "192.0.2.7", true, "192.0.2.7"},
                      AddressCase{"mapped", AF_INET6, "::ffff:192.0.2.7", true, "192.0.2.7"},
                      AddressCase{"mappedLoopback", AF_INET6, "::ffff:127.0.0.2", true, "127.0.0.2"},
                      AddressCase{"ipv6", AF_INET6, "2001:db8::7", true, "2001:db8::7"},
                      AddressCase{"ipv6Loopback", AF_INET6, "::1", true, "::1"},
                      // IPv4-compatible, not mapped: another address, and stays IPv6.
                      AddressCase{"compatible", AF_INET6, "::192.0.2.7", true, "::192.0.2.7"},
                      AddressCase{"unixSocket", AF_UNIX, "/tmp/arbook.sock", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arbook::test
