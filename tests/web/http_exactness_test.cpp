// arbook-server's HTTP/1.1 over raw sockets: byte ranges answered exactly (and as curl
// expects them), HEAD agreeing with GET, requests whose length is ambiguous refused and the
// connection closed, and the byte and time bounds of a request with their statuses.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "server/arbook_server.h"
#include "server/byte_range.h"
#include "web/web_test_support.h"

namespace arbook::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The last valid offset is 549774, which is why the range cases use 549774 and 549775 as the two
// sides of the end. Being constexpr, the unsigned value may stand in the braces of RangeCase,
// where a variable would be a narrowing error.
constexpr std::size_t kSize = 549775;

// Keeps the blank line that ends the head, so that the head of a GET can be compared with a
// complete HEAD answer.
std::string HeadOf(const std::string& answer) { return answer.substr(0, answer.find("\r\n\r\n") + 4); }
std::string BodyOf(const std::string& answer) {
  const std::size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}
// The head without its Date line, which may differ between two answers.
std::string Undated(std::string head) {
  // Removes the line together with its CRLF, so no empty line is left in the head. A head without
  // a date comes back unchanged.
  const std::size_t at = head.find("Date: ");
  if (at != std::string::npos) head.erase(at, head.find("\r\n", at) + 2 - at);
  return head;
}
int StatusOf(const std::string& answer) {
  // The prefix is 9 characters long, so the number starts at offset 9. Anything else, an empty
  // answer included, gives -1, which no test expects as a status.
  return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : -1;
}
// Answers in one byte stream: how many status lines it holds.
int Answers(const std::string& stream) {
  int n = 0;
  // Searches the whole stream, bodies included, so it suits answers whose bodies do not hold that
  // text themselves.
  for (std::size_t at = stream.find("HTTP/1.1 "); at != std::string::npos; at = stream.find("HTTP/1.1 ", at + 1)) ++n;
  return n;
}

// Runs a server over two known bundles and talks to it in raw bytes, so tests see the exact answer
// and can send requests a proper client would refuse to build. SetUp starts it with the default
// limits; a test that needs others calls Start again.
class HttpExactnessTest : public ::testing::Test {
 protected:
  void SetUp() override { Start([](ServerOptions&) {}); }
  // Can be called again within a test: the running server is stopped before a new one takes its
  // place. The adjustment runs after the defaults are filled in, so it can override them. Since
  // the port may differ afterwards, read it from server_ for each request.
  template <class Adjust>
  void Start(Adjust adjust) {
    if (server_) server_->Stop();
    bundle_ = RandomBytes(kSize, 23);
    WriteFile(scratch_.path() / "bk" / "Video_BK", bundle_);
    WriteFile(scratch_.path() / "bk" / "Empty_BK", "");
    ServerOptions o;
    o.content = scratch_.path();
    o.cheapHash = true;
    adjust(o);
    server_ = std::make_unique<ArbookServer>(o);
    const ErrorOr<void> started = server_->Start();
    ASSERT_TRUE(started.ok()) << started.error().message();
  }
  // The extra text must be empty or whole header lines, each with its CRLF, because the Connection
  // line follows directly. Asking for close makes the server end the connection, so the end of the
  // answer is plain to the reader. Despite its name it sends the method it is given.
  std::string Get(const std::string& method, const std::string& path, const std::string& extra) {
    return RawExchange(server_->port(), method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra +
                                            "Connection: close\r\n\r\n");
  }

  ScratchDir scratch_;
  std::string bundle_;
  std::unique_ptr<ArbookServer> server_;
};

// A Range header and the answer it must get. Both offsets are inclusive, as in the header itself.
struct RangeCase {
  const char* header;
  int status;
  long long first, last;  // of the part sent (206), -1 when none
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.header; }

class RangeTest : public HttpExactnessTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeTest, OneRangeIsAnsweredExactlyAndHeadAgrees) {
  const RangeCase& c = GetParam();
  const std::string extra = std::string("Range: ") + c.header + "\r\n";
  const std::string get = Get("GET", "/bk/Video_BK", extra);
  const std::string head = Get("HEAD", "/bk/Video_BK", extra);
  ASSERT_EQ(StatusOf(get), c.status) << get.substr(0, 300);
  // HEAD must give the same status and headers as GET, for partial and refused ranges too. The
  // HEAD answer is compared whole, so a body sent with it would fail here as well.
  EXPECT_EQ(Undated(HeadOf(get)), Undated(head)) << "HEAD and GET agree";
  const std::string body = BodyOf(get);
  if (c.status == 206) {
    // Both ends are inclusive, hence the 1: bytes 0 to 99 are 100 bytes, and 549774 to 549774 is
    // one.
    const std::string part = bundle_.substr(c.first, c.last - c.first + 1);
    EXPECT_NE(get.find("Content-Range: bytes " + std::to_string(c.first) + "-" + std::to_string(c.last) + "/" +
                       std::to_string(kSize) + "\r\n"),
              std::string::npos)
        << HeadOf(get);
    EXPECT_NE(get.find("Content-Length: " + std::to_string(part.size()) + "\r\n"), std::string::npos) << HeadOf(get);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not half a megabyte of
    // random bytes.
    EXPECT_TRUE(body == part) << body.size() << " bytes";
  } else if (c.status == 416) {
    // A refused range still tells the client the full size, with a star in place of the offsets.
    EXPECT_NE(get.find("Content-Range: bytes */" + std::to_string(kSize) + "\r\n"), std::string::npos) << HeadOf(get);
  } else {
    // Headers the server does not act on are ignored, not refused: the answer is a plain 200 with
    // the whole file.
    EXPECT_EQ(get.find("Content-Range"), std::string::npos) << HeadOf(get);
    EXPECT_NE(get.find("Content-Length: " + std::to_string(kSize) + "\r\n"), std::string::npos) << HeadOf(get);
    EXPECT_TRUE(body == bundle_) << body.size() << " bytes";
  }
}

// An end past the file is cut to the last byte, even with 26 digits, which no 64-bit number can
// hold. A suffix counts from the end: -100 starts at 549675, and one longer than the file gives
// all of it, still as 206. A start at or past the end, or a suffix of 0, is 416. Several ranges,
// reversed ones, other units and text that does not parse give 200. Empty list items are skipped,
// so ", 7-8 ," is a single range. Tests are numbered because the headers hold characters not
// allowed in names.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeTest,
    ::testing::Values(RangeCase{"bytes=0-99", 206, 0, 99}, RangeCase{"bytes=0-99999999999", 206, 0, kSize - 1},
                      RangeCase{"bytes=0-99999999999999999999999999", 206, 0, kSize - 1},
                      RangeCase{"bytes=549774-", 206, kSize - 1, kSize - 1},
                      RangeCase{"bytes=549775-", 416, -1, -1}, RangeCase{"bytes=600000-600010", 416, -1, -1},
                      RangeCase{"bytes=-100", 206, kSize - 100, kSize - 1},
                      RangeCase{"bytes=-9999999", 206, 0, kSize - 1}, RangeCase{"bytes=-0", 416, -1, -1},
                      RangeCase{"bytes=100-", 206, 100, kSize - 1}, RangeCase{"BYTES = 5-9", 206, 5, 9},
                      RangeCase{"bytes=0-9,20-29", 200, -1, -1}, RangeCase{"bytes=0-0,-1", 200, -1, -1},
                      RangeCase{"bytes=, 7-8 ,", 206, 7, 8}, RangeCase{"bytes=9-5", 200, -1, -1},
                      RangeCase{"bytes=abc", 200, -1, -1}, RangeCase{"items=0-9", 200, -1, -1},
                      RangeCase{"bytes=-", 200, -1, -1}),
    [](const auto& info) { return "range" + std::to_string(info.index); });

TEST_F(HttpExactnessTest, TargetsInAbsoluteFormNameTheirPath) {
  const std::string answer = RawExchange(
      server_->port(), "HEAD http://127.0.0.1/bk/Video_BK HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(StatusOf(answer), 200) << answer;
  EXPECT_NE(answer.find("Content-Length: " + std::to_string(kSize) + "\r\n"), std::string::npos);
  // A star names no file, so GET cannot use it as a target.
  EXPECT_EQ(StatusOf(RawExchange(server_->port(), "GET * HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")), 400);
}

TEST_F(HttpExactnessTest, AnEmptyFileHasNoSatisfiableRange) {
  EXPECT_EQ(StatusOf(Get("GET", "/bk/Empty_BK", "")), 200);
  // Even the open range from 0 needs a first byte to exist. With a size of 0 there is none, so the
  // answer is 416 although the same file without a range gives 200.
  EXPECT_EQ(StatusOf(Get("GET", "/bk/Empty_BK", "Range: bytes=0-\r\n")), 416);
  // If-Range allows the range only when its tag matches the current file. The tag x does not, so
  // the whole file is sent.
  EXPECT_EQ(StatusOf(Get("GET", "/bk/Video_BK", "Range: bytes=0-9\r\nIf-Range: \"x\"\r\n")), 200);
}

// curl checks what it is sent against what it asked for and exits non-zero (18, 33) when
// they disagree.
TEST_F(HttpExactnessTest, CurlGetsTheBytesItAskedFor) {
  struct Case {
    const char* range;
    std::size_t first, length;
  };
  // Expected start and length for each range; the suffix of 500 starts at 549275. For two ranges
  // curl gets the full file, as the server answers those with 200.
  const std::vector<Case> cases = {{"0-99", 0, 100},
                                   {"0-99999999999", 0, kSize},
                                   {"549700-", 549700, kSize - 549700},
                                   {"-500", kSize - 500, 500},
                                   {"0-9,20-29", 0, kSize}};
  for (const Case& c : cases) {
    const auto out = scratch_.path() / "curl.out";
    // The -f option turns an error status into a non-zero exit, so the check for 0 covers the
    // status as well as curl's own comparison of lengths.
    const std::string cmd = "curl -s -S -f -r '" + std::string(c.range) + "' -o '" + out.string() + "' http://127.0.0.1:" +
                            std::to_string(server_->port()) + "/bk/Video_BK";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    EXPECT_TRUE(ReadFile(out) == bundle_.substr(c.first, c.length)) << c.range;
  }
  // Here the error status is the expected result, so -f is left out. The body is thrown away and
  // curl prints only the status code, which the shell writes to a file.
  const std::string past = "curl -s -o /dev/null -w '%{http_code}' -r 549775- http://127.0.0.1:" +
                           std::to_string(server_->port()) + "/bk/Video_BK > '" +
                           (scratch_.path() / "code").string() + "'";
  std::system(past.c_str());
  EXPECT_EQ(ReadFile(scratch_.path() / "code"), "416");
}

struct SmugglingCase {
  const char* name;
  std::string request;  // followed by a second request that must never be answered
};
void PrintTo(const SmugglingCase& c, std::ostream* os) { *os << c.name; }

class SmugglingTest : public HttpExactnessTest, public ::testing::WithParamInterface<SmugglingCase> {};

TEST_P(SmugglingTest, AmbiguousLengthsAreRefusedAndTheConnectionCloses) {
  // A valid request that would get a 200 if the server went on reading. It does not ask for the
  // connection to be closed, so the close has to come from the server's refusal of the first one.
  const std::string smuggled = "GET /bk/Video_BK HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const std::string answer = RawExchange(server_->port(), GetParam().request + smuggled);
  EXPECT_EQ(StatusOf(answer), 400) << answer.substr(0, 200);
  EXPECT_NE(HeadOf(answer).find("Connection: close\r\n"), std::string::npos);
  EXPECT_EQ(Answers(answer), 1) << "nothing after the refused request is read as a request";
}

// Has no closing blank line: each user adds its own headers and the empty line after them.
const std::string kPost = "POST /appgate_api/login.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
// In the first case the body is 5 bytes when read as chunks but 4 by its length. Two readers would
// disagree about the last byte and so about where the next request begins. With lengths 4 and 5
// for ab=cd the doubt is the same. A signed length, a space before the colon, chunked not in last
// place or under HTTP/1.0, and a chunk size that is not hexadecimal are refused as well, and so is
// a request with no Host or two.
INSTANTIATE_TEST_SUITE_P(
    Requests, SmugglingTest,
    ::testing::Values(
        SmugglingCase{"LengthThenChunked",
                      kPost + "Content-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
        SmugglingCase{"ChunkedThenLength",
                      kPost + "Transfer-Encoding: chunked\r\nContent-Length: 4\r\n\r\n0\r\n\r\n"},
        SmugglingCase{"GzipThenLength", kPost + "Transfer-Encoding: gzip\r\nContent-Length: 4\r\n\r\nab=c"},
        SmugglingCase{"ChunkedNotLast", kPost + "Transfer-Encoding: chunked, gzip\r\n\r\n0\r\n\r\n"},
        SmugglingCase{"TwoLengths", kPost + "Content-Length: 4\r\nContent-Length: 5\r\n\r\nab=cd"},
        SmugglingCase{"ListOfLengths", kPost + "Content-Length: 4, 5\r\n\r\nab=cd"},
        SmugglingCase{"SignedLength", kPost + "Content-Length: +4\r\n\r\nab=c"},
        SmugglingCase{"SpaceBeforeColon", kPost + "Content-Length : 4\r\n\r\nab=c"},
        SmugglingCase{"ChunkedInHttp10",
                      "POST /appgate_api/login.php HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
        SmugglingCase{"NoHost", "GET /bk/Video_BK HTTP/1.1\r\n\r\n"},
        SmugglingCase{"TwoHosts", "GET /bk/Video_BK HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n"},
        SmugglingCase{"BadChunkSize", kPost + "Transfer-Encoding: chunked\r\n\r\nzz\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpExactnessTest, AChunkedBodyAloneIsRead) {
  const std::string body = "user_id=nobody&user_pwd=x";
  char size[16];
  // Chunk sizes are hexadecimal: the body has 25 bytes, so the line reads 19.
  std::snprintf(size, sizeof size, "%zx", body.size());
  const std::string answer =
      RawExchange(server_->port(), kPost + "Content-Type: application/x-www-form-urlencoded\r\n"
                                           "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
                                       size + "\r\n" + body + "\r\n0\r\n\r\n");
  EXPECT_EQ(StatusOf(answer), 200) << answer;
  // The form reached the login handler through the chunked body. A refused login is told in the
  // text, while the status stays 200.
  EXPECT_EQ(BodyOf(answer), "Wrong UserID");
}

TEST_F(HttpExactnessTest, HeaderAndBodyBoundsAnswer431And413AndClose) {
  // With 9000 letters this is too long for the default limit but fits the 16384 bytes set further
  // down, so the same header shows both outcomes. The later one with 17000 letters exceeds the
  // raised limit too.
  const std::string bigHeader = "X-Pad: " + std::string(9000, 'a') + "\r\n";
  std::string answer = Get("GET", "/bk/Video_BK", bigHeader);
  EXPECT_EQ(StatusOf(answer), 431) << answer.substr(0, 200);
  EXPECT_EQ(Answers(answer), 1);
  // The body is sent in full and its length is stated correctly, so the size alone is the reason
  // for the refusal.
  answer = RawExchange(server_->port(), kPost + "Content-Length: 8193\r\n\r\n" + std::string(8193, 'x'));
  EXPECT_EQ(StatusOf(answer), 413) << answer.substr(0, 200);
  // The bound on header bytes is an option.
  Start([](ServerOptions& o) { o.maxHeaderBytes = 16 * 1024; });
  EXPECT_EQ(StatusOf(Get("HEAD", "/bk/Video_BK", bigHeader)), 200);
  EXPECT_EQ(StatusOf(Get("HEAD", "/bk/Video_BK", "X-Pad: " + std::string(17000, 'a') + "\r\n")), 431);
}

TEST_F(HttpExactnessTest, ExpectContinueIsAnsweredBeforeTheBody) {
  const int fd = ConnectFrom("127.0.0.1", server_->port());
  ASSERT_GE(fd, 0);
  // Only the head is sent; the 9 bytes it announces never follow. A server that waited for them
  // before answering would let the poll below run out after 2 seconds.
  const std::string head = kPost +
                           "Content-Type: application/x-www-form-urlencoded\r\nExpect: 100-continue\r\n"
                           "Content-Length: 9\r\nConnection: close\r\n\r\n";
  ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  char buf[256];
  pollfd p{fd, POLLIN, 0};
  ASSERT_GT(::poll(&p, 1, 2000), 0);
  const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
  ASSERT_GT(n, 0);
  // The comparison is exact, so the interim answer must be the bare status line and a blank line,
  // with no headers and no final answer behind it.
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), "HTTP/1.1 100 Continue\r\n\r\n");
  ::close(fd);
}

// Whole-request deadlines: a client that sends a byte now and then is cut off when the time
// for the whole header (or body) is over, whatever the time between its bytes.
TEST_F(HttpExactnessTest, DribblingClientsGet408WhenTheirRequestTimeIsOver) {
  // The keep-alive limit lies above the latest time both cases allow, so a close within those
  // times comes from the request deadline and not from idling.
  Start([](ServerOptions& o) {
    o.readTimeoutSeconds = 1;
    o.keepAliveTimeoutSeconds = 5;
    o.minBodyBytesPerSecond = 100;
  });
  struct Case {
    std::string start, dribble;
    milliseconds earliest, latest;
  };
  // Neither request ever completes. The first never sends the blank line that ends its header. The
  // second sends 2 bytes about every 100 ms, so roughly 40 of its 100 bytes have gone out when its
  // 2 seconds are over. The bounds leave a little room before the deadline and more after it.
  const std::vector<Case> cases = {
      {"GET /bk/Video_BK HTTP/1.1\r\n", "X-A: b\r\n", milliseconds(900), milliseconds(1800)},
      // 1 s plus 100 bytes at 100 bytes a second.
      {kPost + "Content-Length: 100\r\n\r\n", "ab", milliseconds(1900), milliseconds(2900)}};
  for (const Case& c : cases) {
    const int fd = ConnectFrom("127.0.0.1", server_->port());
    ASSERT_GE(fd, 0);
    const auto start = Clock::now();
    ::send(fd, c.start.data(), c.start.size(), MSG_NOSIGNAL);
    std::string answer;
    bool closed = false;
    // Each round sends a few bytes and then waits up to 100 ms, so the server never sees a gap
    // near its 1 second limit. MSG_NOSIGNAL matters here: the server may close between two sends,
    // and SIGPIPE would end the test program. The 5 seconds stop the loop if no close ever comes.
    while (!closed && Clock::now() - start < std::chrono::seconds(5)) {
      ::send(fd, c.dribble.data(), c.dribble.size(), MSG_NOSIGNAL);
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[512];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      // Zero is an orderly close and a negative value a reset, which can happen when the server
      // closes with dribbled bytes still unread. Both count as closed.
      if (n <= 0) {
        closed = true;
      } else {
        answer.append(buf, static_cast<std::size_t>(n));
      }
    }
    const auto took = Clock::now() - start;
    ::close(fd);
    EXPECT_EQ(StatusOf(answer), 408) << answer;
    EXPECT_TRUE(closed);
    EXPECT_GE(took, c.earliest);
    EXPECT_LE(took, c.latest);
  }
}

TEST(AnswerRangeTest, SizesAtTheEdges) {
  EXPECT_EQ(AnswerRange("bytes=0-", 0).kind, RangeAnswer::Kind::Unsatisfiable);
  EXPECT_EQ(AnswerRange("bytes=-1", 0).kind, RangeAnswer::Kind::Unsatisfiable);
  // Offset and size are both the largest 64-bit value. The last byte would be at size minus 1, so
  // this start is just past the end, and the check has to find that without overflowing.
  const RangeAnswer last = AnswerRange("bytes=18446744073709551615-", 18446744073709551615ull);
  EXPECT_EQ(last.kind, RangeAnswer::Kind::Unsatisfiable);
  // The smallest file that can satisfy a range: first and last are both 0, and the part is one
  // byte long.
  const RangeAnswer one = AnswerRange("bytes=0-0", 1);
  EXPECT_EQ(one.kind, RangeAnswer::Kind::Part);
  EXPECT_EQ(one.last, 0u);
}

}  // namespace
}  // namespace arbook::test
