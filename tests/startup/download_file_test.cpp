// The fallback download of the video bundle: the order of its reports against the file.
#include <gtest/gtest.h>

#include "content/asset_manager.h"
#include "startup/startup_fixture.h"
#include "web/fault_server.h"

namespace arbook::test {
namespace {

namespace fs = std::filesystem;

class DownloadFileTest : public StartupTest {
 protected:
  // DownloadFile is static, but its routine needs a component to run on; this object carries that
  // component.
  Object* host = nullptr;
  // Each report with whether the bundle file existed at that moment.
  std::vector<std::pair<std::string, bool>> reports;

  void SetUp() override {
    SetOnline(true);
    host = Object::Create("host");
    host->AddComponent<AssetManager>();
  }
  // Exact 0 and 1 keep their own labels and every value between them becomes "p", so the tests do
  // not depend on how many steps the transfer reports. CheckFile is called inside each callback to
  // catch the file's state at that moment.
  RoutineHandle Start() {
    auto* c = host->GetComponent<AssetManager>();
    return c->StartRoutine(AssetManager::DownloadFile(
        [this](float p) { reports.push_back({p == 0 ? "0" : p == 1 ? "1" : "p", AssetManager::CheckFile()}); },
        [this] { reports.push_back({"done", AssetManager::CheckFile()}); }));
  }
};

TEST_F(DownloadFileTest, ReportsZeroWhenSentOneBeforeWritingAndDoneAfter) {
  ContentServer server;
  server.Put("Video_BK", Bundles().video);
  UseContentUrl(server.baseUrl());
  ASSERT_FALSE(AssetManager::CheckFile());

  auto h = Start();
  // Sent at once, so the 0 comes before the routine first waits.
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front(), (std::pair<std::string, bool>{"0", false}));
  ASSERT_TRUE(RunUntil([&] { return !engine.IsRunning(h); }));

  ASSERT_GE(reports.size(), 3u);
  // Indexed from the end because the number of "p" reports varies. The 1 comes while the file is
  // still absent, so it means the bytes have arrived, not that they are on disk; only "done"
  // follows the write.
  EXPECT_EQ(reports[reports.size() - 2], (std::pair<std::string, bool>{"1", false}));
  EXPECT_EQ(reports.back(), (std::pair<std::string, bool>{"done", true}));
  EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](auto& r) { return r.first == "done"; }), 1);
  EXPECT_EQ(ReadFile(videoFile()), Bundles().video);
  EXPECT_EQ(AssetManager::downLink(), server.baseUrl() + "bk/");
}

TEST_F(DownloadFileTest, FailedDownloadKeepsTheOldFileAndStillEnds) {
  FaultServer server;
  UseContentUrl(server.Url("/"));
  // One fault answers with an error status, the other breaks off after part of the body. Both must
  // count as failures.
  for (Fault fault : {Fault::Status500, Fault::DropMidBody}) {
    SCOPED_TRACE(static_cast<int>(fault));
    // The server offers a different bundle from the one on disk, so a wrongly replaced file would
    // show in the comparison below.
    server.Serve("/bk/Video_BK", fault, Bundles().videoOther);
    WriteFile(videoFile(), Bundles().video);
    reports.clear();
    auto h = Start();
    ASSERT_TRUE(RunUntil([&] { return !engine.IsRunning(h); }));
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](auto& r) { return r.first == "1"; }), 0);
    // "done" marks the end of the routine, not its success. After a failure the missing "1" is
    // what tells the two apart.
    EXPECT_EQ(reports.back().first, "done");
    EXPECT_EQ(ReadFile(videoFile()), Bundles().video);
    // The folder listing also proves that no partial or temporary file is left beside the old
    // bundle.
    EXPECT_EQ(ListFolder(assetDir()), std::vector<std::string>{"Video_BK"});
  }
}

}  // namespace
}  // namespace arbook::test
