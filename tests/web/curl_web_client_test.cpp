// The curl web client against real servers on 127.0.0.1: arbook-server for the bundle routes,
// a fault-injecting server for everything that goes wrong, and a form parser for POST.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <map>
#include <thread>

#include "platform/backends/curl/curl_web_client.h"
#include "server/arbook_server.h"
#include "web/fault_server.h"
#include "web/web_test_support.h"

namespace arbook::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Fixture whose tests talk to real servers on the loopback address. Members are destroyed in
// reverse order of declaration, so the client goes first and closes its connections while both
// servers still run, and the scratch folder goes last, after the code that reads and writes in it
// has ended. Keep client_ below the servers.
class CurlWebClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bk folder exists before the server starts, but bundles are put into it later by Publish,
    // so these tests also need the server to serve files that were added after Start.
    ServerOptions options;
    options.content = scratch_.path() / "content";
    fs::create_directories(options.content / "bk");
    server_ = std::make_unique<ArbookServer>(options);
    const ErrorOr<void> started = server_->Start();
    ASSERT_TRUE(started.ok()) << started.error().message();

    // Limits of two seconds, so that a transfer which hangs by mistake ends as a failed test soon.
    CurlWebClientOptions clientOptions;
    clientOptions.connectTimeoutSeconds = 2;
    clientOptions.stallSeconds = 2;
    client_ = CreateCurlWebClient(clientOptions);
    ASSERT_NE(client_, nullptr);
  }

  // Puts a bundle on arbook-server and returns its address.
  std::string Publish(const std::string& name, const std::string& bytes) {
    // The address holds the port the running server reports, so this works only after SetUp has
    // started it. A second call with the same name overwrites the bundle.
    WriteFile(scratch_.path() / "content" / "bk" / name, bytes);
    return "http://127.0.0.1:" + std::to_string(server_->port()) + "/bk/" + name;
  }

  // Downloads go under data, apart from the content folder the server reads, so a destination
  // named Video_BK never touches the published Video_BK. The path is only built here; no folder is
  // created.
  fs::path Local(const std::string& rel) const { return scratch_.path() / "data" / rel; }

  ScratchDir scratch_;
  std::unique_ptr<ArbookServer> server_;
  FaultServer faults_;
  std::unique_ptr<WebClient> client_;
};

TEST_F(CurlWebClientTest, HeadGivesContentLengthWithoutBody) {
  const std::string bytes = RandomBytes(123457, 1);
  auto req = client_->Head(Publish("ARColoring_BK", bytes));
  ASSERT_TRUE(PollUntilDone(*client_, *req));
  EXPECT_FALSE(req->isNetworkError());
  EXPECT_TRUE(req->error().empty()) << req->error();
  EXPECT_EQ(req->responseCode(), 200);
  // Header names are matched whatever their case, so callers need not know how the server spells
  // them.
  for (const char* spelling : {"Content-Length", "content-length", "CONTENT-LENGTH"}) {
    EXPECT_EQ(req->GetResponseHeader(spelling), std::to_string(bytes.size())) << spelling;
  }
  // A header the server did not send gives no value at all, which callers can tell from a header
  // with an empty value.
  EXPECT_FALSE(req->GetResponseHeader("X-Not-Sent").has_value());
  // Content-Length announces 123457 bytes, but the counter holds body bytes that arrived, and HEAD
  // brings none.
  EXPECT_EQ(req->downloadedBytes(), 0u);
  EXPECT_TRUE(req->text().empty());
}

TEST_F(CurlWebClientTest, GetKeepsTheWholeBodyInMemory) {
  const std::string bytes = RandomBytes(3 << 20, 2);
  auto req = client_->Get(Publish("Video_BK", bytes));
  ASSERT_TRUE(PollUntilDone(*client_, *req));
  ASSERT_TRUE(req->error().empty()) << req->error();
  EXPECT_EQ(req->text(), bytes);
  EXPECT_EQ(req->data().size(), bytes.size());
  EXPECT_EQ(req->downloadedBytes(), bytes.size());
  EXPECT_EQ(req->downloadProgress(), 1.0f);
}

TEST_F(CurlWebClientTest, ProgressRisesFromContentLengthToOne) {
  const std::string bytes = RandomBytes(1 << 20, 3);
  faults_.Serve("/slow", Fault::Trickle, bytes);
  auto req = client_->Get(faults_.Url("/slow"));
  std::vector<float> seen;
  // The test polls by hand because it needs the progress after each Poll. The deadline ends the
  // loop if the transfer never finishes, and the assertion after it then reports that.
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!req->done() && std::chrono::steady_clock::now() < end) {
    client_->Poll();
    // Read after Poll, so the round that completes the request still records its progress. That is
    // why the last entry can be expected to be exactly 1.
    seen.push_back(req->downloadProgress());
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_TRUE(req->done());
  EXPECT_TRUE(req->error().empty()) << req->error();
  EXPECT_EQ(req->expectedBytes(), static_cast<std::int64_t>(bytes.size()));
  // Equal neighbours count as sorted, so polls between two pieces that see no new bytes are fine;
  // only a step back fails.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // Counts samples strictly between the ends. The 1048576 bytes come in 16 pieces of 65536, so
  // values such as 0.0625 and 0.125 can show up. Asking for only 4 leaves room for a slow machine
  // where one Poll takes in several pieces.
  const auto between = std::count_if(seen.begin(), seen.end(), [](float p) { return p > 0 && p < 1; });
  EXPECT_GE(between, 4) << "the body arrived in 16 pieces, progress should show several";
  EXPECT_EQ(seen.back(), 1.0f);
}

// Routines look at a request several times in a frame; it must read the same each time.
TEST_F(CurlWebClientTest, StateChangesOnlyInsidePoll) {
  const std::string bytes = RandomBytes(100000, 9);
  auto req = client_->Get(Publish("ARColoring_BK", bytes));
  // The first Poll gets the request going. The sleep then gives the server ample time to answer,
  // and still nothing may show on the request until Poll is called again.
  client_->Poll();
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(req->done());
  EXPECT_EQ(req->downloadedBytes(), 0u);
  EXPECT_EQ(req->responseCode(), 0);
  // This one Poll has to take in everything that became ready during the sleep: status, the 100000
  // bytes and the end of the request.
  client_->Poll();
  ASSERT_TRUE(req->done());
  EXPECT_EQ(req->text(), bytes);
}

TEST_F(CurlWebClientTest, GetToFileLandsTheCompleteFileInANewFolder) {
  const std::string bytes = RandomBytes(5 << 20, 4);
  // Neither data nor asset exists yet, so the download has to create the whole chain of folders.
  const fs::path dest = Local("asset/Video_BK");
  auto req = client_->GetToFile(Publish("Video_BK", bytes), dest.string());
  ASSERT_TRUE(PollUntilDone(*client_, *req));
  ASSERT_TRUE(req->error().empty()) << req->error();
  EXPECT_EQ(ReadFile(dest), bytes);
  // Comparing the whole listing, not just looking for the file, also proves that the temp file is
  // gone once the download has finished.
  EXPECT_EQ(ListFolder(dest.parent_path()), std::vector<std::string>{"Video_BK"});
  EXPECT_TRUE(req->text().empty()) << "a file download keeps no body in memory";
  EXPECT_EQ(req->downloadProgress(), 1.0f);
}

TEST_F(CurlWebClientTest, GetToFileReplacesAnOlderFile) {
  const fs::path dest = Local("asset/ARColoring_BK");
  // The old file is much shorter than the new one, and the exact comparison below would show any
  // mix of the two.
  WriteFile(dest, "old bundle");
  const std::string bytes = RandomBytes(70000, 5);
  auto req = client_->GetToFile(Publish("ARColoring_BK", bytes), dest.string());
  ASSERT_TRUE(PollUntilDone(*client_, *req));
  ASSERT_TRUE(req->error().empty()) << req->error();
  EXPECT_EQ(ReadFile(dest), bytes);
  EXPECT_EQ(ListFolder(dest.parent_path()), std::vector<std::string>{"ARColoring_BK"});
}

TEST_F(CurlWebClientTest, GetToFileWithoutContentLengthEndsAtClose) {
  const std::string bytes = RandomBytes(200000, 6);
  faults_.Serve("/nolength", Fault::NoLength, bytes);
  const fs::path dest = Local("asset/Video_BK");
  auto req = client_->GetToFile(faults_.Url("/nolength"), dest.string());
  ASSERT_TRUE(PollUntilDone(*client_, *req));
  ASSERT_TRUE(req->error().empty()) << req->error();
  // Without Content-Length the expected size is -1, not 0, so an unknown length differs from an
  // empty body. The closing of the connection is then the regular end of the body and no error.
  EXPECT_EQ(req->expectedBytes(), -1);
  EXPECT_EQ(ReadFile(dest), bytes);
}

// One way a download can fail, with the kind of error the request must report for it.
struct FileFault {
  const char* name;
  Fault fault;
  bool httpError;  // an error status rather than a broken transfer
  // Compared only when httpError is set; the 200 of the broken transfers is not checked.
  long status;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const FileFault& f, std::ostream* os) { *os << f.name; }

// The second half of the parameter says whether a file from an earlier download is already at the
// destination.
class GetToFileFaultTest : public CurlWebClientTest,
                           public ::testing::WithParamInterface<std::tuple<FileFault, bool>> {};

// Whatever goes wrong, the destination keeps its old bytes (or stays absent) and no temp file
// is left in the folder.
TEST_P(GetToFileFaultTest, FailsAndLeavesTheOldFileAlone) {
  const auto& [c, withOldFile] = GetParam();
  faults_.Serve("/bundle", c.fault, RandomBytes(600000, 7));
  const fs::path dest = Local("asset/Video_BK");
  // The folder exists on both paths, so the listings at the end speak only about the files in it.
  // In the second case an empty list means that neither a partial bundle nor a temp file was left.
  if (withOldFile) {
    WriteFile(dest, "the bundle from last time");
  } else {
    fs::create_directories(dest.parent_path());
  }

  auto req = client_->GetToFile(faults_.Url("/bundle"), dest.string());
  ASSERT_TRUE(PollUntilDone(*client_, *req));
  EXPECT_FALSE(req->error().empty());
  // The two kinds of error exclude each other: an answer with an error status is an HTTP error, a
  // transfer that broke after a 200 is a network error.
  EXPECT_EQ(req->isHttpError(), c.httpError);
  EXPECT_EQ(req->isNetworkError(), !c.httpError);
  if (c.httpError) {
    EXPECT_EQ(req->responseCode(), c.status);
  }
  // A body that stopped early must not look complete. With half of 600000 bytes received, progress
  // stays near 0.5 even though the request is done.
  if (!c.httpError) {
    EXPECT_LT(req->downloadProgress(), 1.0f);
  }
  if (withOldFile) {
    EXPECT_EQ(ReadFile(dest), "the bundle from last time");
    EXPECT_EQ(ListFolder(dest.parent_path()), std::vector<std::string>{"Video_BK"});
  } else {
    EXPECT_EQ(ListFolder(dest.parent_path()), std::vector<std::string>{});
  }
  // The test still holds req here, so a failed request leaves the client's active list by
  // finishing, not by being released.
  EXPECT_EQ(client_->activeCount(), 0u);
}

// Combine pairs the four faults with both values of Bool, which makes eight tests, for example
// DroppedMidBody_OldFile.
INSTANTIATE_TEST_SUITE_P(
    Faults, GetToFileFaultTest,
    ::testing::Combine(::testing::Values(FileFault{"NotFound", Fault::Status404, true, 404},
                                         FileFault{"ServerError", Fault::Status500, true, 500},
                                         FileFault{"DroppedMidBody", Fault::DropMidBody, false, 200},
                                         FileFault{"FewerBytesThanLength", Fault::ShortBody, false, 200}),
                       ::testing::Bool()),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores and must be unique, so the suffix
      // has to tell the two runs of one fault apart.
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "_OldFile" : "_NoFile");
    });

TEST_F(CurlWebClientTest, ErrorStatusKeepsItsStatusLineAndBody) {
  faults_.Serve("/appgate_api/login.php", Fault::Status500, "database down");
  auto req = client_->PostForm(faults_.Url("/appgate_api/login.php"), {{"user_id", "a"}});
  ASSERT_TRUE(PollUntilDone(*client_, *req));
  EXPECT_TRUE(req->isHttpError());
  EXPECT_FALSE(req->isNetworkError());
  // For an HTTP error the error text is the status line as the server sent it, while the body
  // stays readable through text, so a caller can still show what the server said.
  EXPECT_EQ(req->error(), "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(req->text(), "database down");
}

struct Hang {
  const char* name;
  double requestTimeout;  // 0: none, the client's stall limit has to end it
  // Shortest time in seconds the request may take, set a little under the limit that ends it, so
  // that rounding of timers does not fail the test while an immediate failure does.
  double atLeast;
};
void PrintTo(const Hang& h, std::ostream* os) { *os << h.name; }

class NeverAnsweringTest : public CurlWebClientTest, public ::testing::WithParamInterface<Hang> {};

TEST_P(NeverAnsweringTest, EndsWithATimeoutError) {
  const Hang& c = GetParam();
  faults_.Serve("/silent", Fault::NeverAnswer);
  // A client of its own with a stall limit of 1 second, half the fixture's, so the case without a
  // request timeout ends well inside the 4 seconds allowed below.
  CurlWebClientOptions options;
  options.stallSeconds = 1;
  auto client = CreateCurlWebClient(options);
  const fs::path dest = Local("asset/Video_BK");
  WriteFile(dest, "old");
  auto req = client->GetToFile(faults_.Url("/silent"), dest.string());
  // Set after the request is created but before the first Poll. With 0.3 the request's own limit
  // is shorter than the stall limit of 1; with 0 only the stall limit is left.
  req->SetTimeout(c.requestTimeout);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(PollUntilDone(*client, *req, 4s));
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(req->isNetworkError());
  // Both limits report the same text, so callers cannot tell from it which one ended the request.
  EXPECT_EQ(req->error(), "Request timeout");
  EXPECT_GE(took, c.atLeast);
  EXPECT_EQ(ReadFile(dest), "old");
  EXPECT_EQ(ListFolder(dest.parent_path()), std::vector<std::string>{"Video_BK"});
}

INSTANTIATE_TEST_SUITE_P(Hangs, NeverAnsweringTest,
                         ::testing::Values(Hang{"RequestTimeout", 0.3, 0.25},
                                           Hang{"StallLimit", 0, 0.9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurlWebClientTest, DestinationThatCannotBeCreatedFailsCleanly) {
  // A plain file takes the name the folder needs, so creating the folder must fail, whatever
  // rights the test runs with.
  WriteFile(Local("asset"), "a file where the folder should be");
  auto req = client_->GetToFile(Publish("Video_BK", "new"), Local("asset/Video_BK").string());
  ASSERT_TRUE(PollUntilDone(*client_, *req));
  // Trouble with the local disk is reported as a network error too, so callers have one flag for
  // everything that is not an error status. Only a part of the message is compared.
  EXPECT_TRUE(req->isNetworkError());
  EXPECT_NE(req->error().find("Cannot create folder"), std::string::npos) << req->error();
  EXPECT_EQ(ReadFile(Local("asset")), "a file where the folder should be");
}

TEST_F(CurlWebClientTest, RefusedConnectionIsANetworkError) {
  auto req = client_->Get("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/bk/Video_BK");
  ASSERT_TRUE(PollUntilDone(*client_, *req));
  EXPECT_TRUE(req->isNetworkError());
  EXPECT_EQ(req->error(), "Cannot connect to destination host");
  // Zero means that no status line ever arrived.
  EXPECT_EQ(req->responseCode(), 0);
}

TEST_F(CurlWebClientTest, FormPostSendsTheFieldsUrlEncodedInOrder) {
  faults_.Serve("/appgate_api/register.php", Fault::Echo);
  // The values cover the encoding rules: a space becomes +, so a real + must become %2B; & and =
  // would split the form and turn into %26 and %3D; bytes outside ASCII are encoded one by one; an
  // empty value keeps its name and equals sign. The names are not in alphabetical order, which
  // shows that the given order is kept.
  const FormFields fields = {{"title", "bk"},          {"username", "kim lee"},
                             {"password", "p&ss=1/+%"}, {"name", "\xEB\xB0\x95"},
                             {"email", "a@b.c"},       {"submitted", ""}};
  auto req = client_->PostForm(faults_.Url("/appgate_api/register.php"), fields);
  ASSERT_TRUE(PollUntilDone(*client_, *req));
  ASSERT_TRUE(req->error().empty()) << req->error();
  const auto got = faults_.received();
  // Exactly one request, so the form was neither sent twice nor preceded by another request.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  // The line end is part of the searched text, so a charset added after the type would fail here.
  EXPECT_NE(got[0].headers.find("Content-Type: application/x-www-form-urlencoded\r\n"),
            std::string::npos)
      << got[0].headers;
  EXPECT_EQ(got[0].body,
            "title=bk&username=kim+lee&password=p%26ss%3D1%2F%2B%25&name=%EB%B0%95&email=a%40b.c&"
            "submitted=");
  EXPECT_EQ(req->text(), got[0].body);
}

// The account pages parse forms with the same HTTP library; every value must come back as sent.
TEST_F(CurlWebClientTest, FormPostDecodesOnAFormParser) {
  // Filled by the handler on a server thread and read here only after the serving thread is
  // joined, which is why it needs no lock.
  std::map<std::string, std::string> params;
  httplib::Server formServer;
  formServer.Post("/appgate_api/login.php", [&](const httplib::Request& req, httplib::Response& res) {
    for (const auto& [k, v] : req.params) params[k] = v;
    res.set_content("Login Successfully ", "text/plain");
  });
  // Binding comes before the thread starts, so the port is known here. The wait that follows keeps
  // stop from being called on a server that is not running yet.
  const int port = formServer.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { formServer.listen_after_bind(); });
  while (!formServer.is_running()) std::this_thread::sleep_for(1ms);

  const FormFields fields = {{"user_id", "tom & jerry"}, {"user_pwd", "=?#\xE4\xBD\xA0"},
                             {"title", "bk"}, {"device_code", "0f:1e"}};
  auto req = client_->PostForm("http://127.0.0.1:" + std::to_string(port) + "/appgate_api/login.php",
                               fields);
  // The result is kept and asserted only after the join. A failed ASSERT returns at once, and
  // destroying a thread that is still joinable would terminate the whole test program.
  const bool finished = PollUntilDone(*client_, *req);
  client_.reset();  // closes the kept-alive connection, which the server would wait out
  formServer.stop();
  serving.join();
  ASSERT_TRUE(finished);
  // The client is already gone here; a finished request keeps its text without it.
  EXPECT_EQ(req->text(), "Login Successfully ");
  EXPECT_EQ(params, (std::map<std::string, std::string>(fields.begin(), fields.end())));
}

TEST_F(CurlWebClientTest, AbortEndsAtOnceAndRemovesTheTempFile) {
  faults_.Serve("/silent", Fault::NeverAnswer);
  const fs::path dest = Local("asset/Video_BK");
  WriteFile(dest, "old");
  auto req = client_->GetToFile(faults_.Url("/silent"), dest.string());
  // Waits for the connection, so that Abort hits a transfer under way and not a request still
  // waiting to start.
  ASSERT_TRUE(PollUntil(*client_, [&] { return faults_.openConnections() == 1; }));
  EXPECT_EQ(ListFolder(dest.parent_path()).size(), 2u) << "the temp file exists while running";
  // Abort marks the request as done at once, without a Poll. Removing the temp file and closing
  // the connection may take further polls, so those are waited for below.
  req->Abort();
  EXPECT_TRUE(req->done());
  EXPECT_TRUE(req->isNetworkError());
  EXPECT_EQ(req->error(), "Request aborted");
  EXPECT_TRUE(PollUntil(*client_, [&] {
    return ListFolder(dest.parent_path()) == std::vector<std::string>{"Video_BK"};
  }));
  EXPECT_TRUE(PollUntil(*client_, [&] { return faults_.openConnections() == 0; }));
  EXPECT_EQ(ReadFile(dest), "old");
  EXPECT_EQ(req->error(), "Request aborted") << "later polls leave an aborted request alone";
}

TEST_F(CurlWebClientTest, ARequestNobodyHoldsIsReleasedAtTheNextPoll) {
  faults_.Serve("/silent", Fault::NeverAnswer);
  const fs::path dest = Local("asset/Video_BK");
  auto req = client_->GetToFile(faults_.Url("/silent"), dest.string());
  ASSERT_TRUE(PollUntil(*client_, [&] { return faults_.openConnections() == 1; }));
  ASSERT_EQ(client_->activeCount(), 1u);
  // Drops the last reference the test has. The client must not keep the request alive by itself:
  // one Poll later the active count has gone from 1 to 0.
  req.reset();
  client_->Poll();
  EXPECT_EQ(client_->activeCount(), 0u);
  // The temp file goes and the connection is closed, not left to the server's patience.
  EXPECT_TRUE(PollUntil(*client_, [&] { return ListFolder(dest.parent_path()).empty(); }));
  EXPECT_TRUE(PollUntil(*client_, [&] { return faults_.openConnections() == 0; }));
}

TEST_F(CurlWebClientTest, RequestsOutliveTheirClientAsAborted) {
  faults_.Serve("/silent", Fault::NeverAnswer);
  const fs::path dest = Local("asset/Video_BK");
  auto running = client_->GetToFile(faults_.Url("/silent"), dest.string());
  // Polled once, so this request is under way when the client goes, while the one created next has
  // never been polled. Destroying the client has to finish both.
  client_->Poll();
  auto queued = client_->Head(faults_.Url("/silent"));
  client_.reset();
  for (const auto& req : {running, queued}) {
    EXPECT_TRUE(req->done());
    EXPECT_EQ(req->error(), "Request aborted");
    req->Abort();  // a finished request ignores it
  }
  // No Poll can follow the end of the client, so its destruction must have removed the temp file
  // itself.
  EXPECT_EQ(ListFolder(dest.parent_path()), std::vector<std::string>{});
}

TEST_F(CurlWebClientTest, TempFilesLeftByAnEarlierRunAreRemoved) {
  const fs::path dest = Local("asset/Video_BK");
  // Temp files are named after their destination: a dot, the file name, .part- and a
  // random-looking suffix. A new download removes leftovers with its own name and must keep those
  // of other files, whose downloads may still be running.
  WriteFile(dest.parent_path() / ".Video_BK.part-Ab12Cd", "half of an old download");
  WriteFile(dest.parent_path() / ".Other.part-Ab12Cd", "not ours");
  auto req = client_->GetToFile(Publish("Video_BK", "new"), dest.string());
  ASSERT_TRUE(PollUntilDone(*client_, *req));
  ASSERT_TRUE(req->error().empty()) << req->error();
  EXPECT_EQ(ListFolder(dest.parent_path()), (std::vector<std::string>{".Other.part-Ab12Cd", "Video_BK"}));
}

}  // namespace
}  // namespace arbook::test
