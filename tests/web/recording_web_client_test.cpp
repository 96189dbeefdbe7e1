// The sim's request recorder in front of the real curl client: every kind of request is
// recorded with its address and still carried out by the client behind it.
#include <gtest/gtest.h>

#include "platform/backends/curl/curl_web_client.h"
#include "platform/backends/sim/recording_web_client.h"
#include "web/fault_server.h"
#include "web/web_test_support.h"

namespace arbook::test {
namespace {

// All four requests are created before anything is polled, and polling goes through the recorder,
// so it must pass Poll on as well as the requests.
TEST(RecordingWebClientTest, RecordsEveryRequestAndPassesItOn) {
  FaultServer server;
  server.Serve("/a", Fault::Ok, "alpha");
  server.Serve("/form", Fault::Echo);
  ScratchDir scratch;
  std::unique_ptr<WebClient> curl = CreateCurlWebClient();
  ASSERT_NE(curl, nullptr);
  // Works on the curl client by reference, so curl is declared first and outlives it.
  RecordingWebClient recorder(*curl);
  EXPECT_TRUE(recorder.calls().empty());

  WebRequestPtr head = recorder.Head(server.Url("/a"));
  WebRequestPtr get = recorder.Get(server.Url("/a"));
  WebRequestPtr file = recorder.GetToFile(server.Url("/a"), (scratch.path() / "a.bin").string());
  WebRequestPtr post = recorder.PostForm(server.Url("/form"), {{"id", "kim"}});
  for (const WebRequestPtr& r : {head, get, file, post}) ASSERT_TRUE(PollUntilDone(recorder, *r)) << r->url();

  // The 5 is the length of "alpha", taken from the real reply.
  EXPECT_EQ(head->GetResponseHeader("Content-Length"), "5");
  EXPECT_EQ(get->text(), "alpha");
  EXPECT_EQ(ReadFile(scratch.path() / "a.bin"), "alpha");
  EXPECT_EQ(post->text(), "id=kim");
  EXPECT_EQ(recorder.activeCount(), 0u);

  // A download to a file is recorded as a plain Get, hence two equal entries. The order is that of
  // the calls.
  const std::vector<std::pair<WebMethod, std::string>> expected = {
      {WebMethod::Head, server.Url("/a")},
      {WebMethod::Get, server.Url("/a")},
      {WebMethod::Get, server.Url("/a")},
      {WebMethod::Post, server.Url("/form")},
  };
  std::vector<std::pair<WebMethod, std::string>> seen;
  for (const auto& call : recorder.calls()) seen.emplace_back(call.method, call.url);
  EXPECT_EQ(seen, expected);
  // Only the number is compared, because separate connections may reach the server in a different
  // order.
  EXPECT_EQ(server.received().size(), 4u);
}

}  // namespace
}  // namespace arbook::test
