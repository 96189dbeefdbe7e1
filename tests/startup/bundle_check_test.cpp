// The bundle checks against a real arbook-server: when the local file is kept, when it is
// downloaded again, and the order of the callbacks.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/data.h"
#include "shell/splash_manager.h"
#include "startup/startup_fixture.h"
#include "web/fault_server.h"

namespace arbook::test {
namespace {

namespace fs = std::filesystem;

// Records the callbacks of one check as "exists:0/1", "progress:F", "done".
struct CheckLog {
  std::vector<std::string> calls;
  std::vector<float> progress;
  int existsCalls = 0;
  int doneCalls = 0;
  // The bundle file's bytes when progress reached 1 (to see it was not written yet).
  std::string fileAtOne = "unset";
  fs::path file;

  SplashManager::ExistsCallback Exists() {
    return [this](bool ok) {
      ++existsCalls;
      calls.push_back(ok ? "exists:1" : "exists:0");
    };
  }
  SplashManager::ProgressCallback Progress() {
    return [this](float p) {
      progress.push_back(p);
      if (p == 1.0f) fileAtOne = fs::exists(file) ? ReadFile(file) : "";
      if (calls.empty() || calls.back() != "progress") calls.push_back("progress");
    };
  }
  SplashManager::DoneCallback Done() {
    return [this] {
      ++doneCalls;
      calls.push_back("done");
    };
  }
};

class BundleCheckTest : public StartupTest {
 protected:
  ContentServer server;
  SplashManager* splash = nullptr;

  void SetUp() override {
    UseContentUrl(server.baseUrl());
    SetOnline(true);
    splash = MakeSplashManager();
  }
  RoutineHandle StartColoring(CheckLog& log) {
    log.file = coloringFile();
    return splash->StartRoutine(splash->CheckColoringBundle(log.Exists(), log.Progress(), log.Done()));
  }
  RoutineHandle StartVideo(CheckLog& log) {
    log.file = videoFile();
    return splash->StartRoutine(splash->CheckVideoBundle(log.Exists(), log.Progress(), log.Done()));
  }
  bool Finished(RoutineHandle h) { return RunUntil([&] { return !engine.IsRunning(h); }); }
};

TEST_F(BundleCheckTest, OfflineWithBothFilesReportsTrueWithoutAnyRequest) {
  WriteFile(coloringFile(), Bundles().coloring);
  WriteFile(videoFile(), Bundles().video);
  // A server that would answer, so that a request, had one been made, would be seen.
  FaultServer watcher;
  watcher.Serve("/bk/ARColoring_BK", Fault::Ok, Bundles().coloringOther);
  watcher.Serve("/bk/Video_BK", Fault::Ok, Bundles().videoOther);
  UseContentUrl(watcher.Url("/"));
  SetOnline(false);
  Data::SetIsFirstPlay(true);

  CheckLog coloring, video;
  auto a = StartColoring(coloring);
  auto b = StartVideo(video);
  ASSERT_TRUE(Finished(a) && Finished(b));
  EXPECT_EQ(coloring.calls, std::vector<std::string>{"exists:1"});
  EXPECT_EQ(video.calls, std::vector<std::string>{"exists:1"});
  RunFrames(10);
  EXPECT_TRUE(watcher.received().empty());
  EXPECT_FALSE(Data::isFirstPlay());
  EXPECT_FALSE(splash->warningCell->activeSelf());
}

TEST_F(BundleCheckTest, ServerLengthEqualOrZeroKeepsTheFile) {
  struct Case {
    const char* name;
    std::string served;
  };
  // arbook-server answers HEAD with the file's length; an empty file there announces 0.
  for (const Case& c : {Case{"equal", Bundles().coloring}, Case{"zero", std::string()}}) {
    SCOPED_TRACE(c.name);
    WriteFile(coloringFile(), Bundles().coloring);
    server.Put("ARColoring_BK", c.served);
    CheckLog log;
    ASSERT_TRUE(Finished(StartColoring(log)));
    EXPECT_EQ(log.calls, std::vector<std::string>{"exists:1"});
    EXPECT_EQ(ReadFile(coloringFile()), Bundles().coloring);
  }
}

TEST_F(BundleCheckTest, DifferentLengthDownloadsAgainInContractOrder) {
  WriteFile(videoFile(), Bundles().video);
  server.Put("Video_BK", Bundles().videoOther);
  CheckLog log;
  ASSERT_TRUE(Finished(StartVideo(log)));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"exists:0", "progress", "done"}));
  EXPECT_EQ(log.existsCalls, 1);
  EXPECT_EQ(log.doneCalls, 1);
  ASSERT_FALSE(log.progress.empty());
  EXPECT_EQ(log.progress.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(log.progress.begin(), log.progress.end()));
  // The old file was still in place when the download reported 1, and replaced by done.
  EXPECT_EQ(log.fileAtOne, Bundles().video);
  EXPECT_EQ(ReadFile(videoFile()), Bundles().videoOther);
  // Nothing of the download is left beside the bundle.
  EXPECT_EQ(ListFolder(assetDir()), (std::vector<std::string>{"Video_BK"}));
}

TEST_F(BundleCheckTest, MissingFileIsDownloadedIntoANewFolder) {
  server.Put("ARColoring_BK", Bundles().coloring);
  CheckLog log;
  ASSERT_TRUE(Finished(StartColoring(log)));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"exists:0", "progress", "done"}));
  EXPECT_EQ(log.fileAtOne, "");
  EXPECT_EQ(ReadFile(coloringFile()), Bundles().coloring);
}

TEST_F(BundleCheckTest, FileThatDoesNotOpenIsStaleOnline) {
  // Same length as the server's, so only the failed open tells it is no bundle.
  WriteFile(coloringFile(), std::string(Bundles().coloring.size(), 'x'));
  server.Put("ARColoring_BK", Bundles().coloring);
  CheckLog log;
  ASSERT_TRUE(Finished(StartColoring(log)));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"exists:0", "progress", "done"}));
  EXPECT_EQ(ReadFile(coloringFile()), Bundles().coloring);
}

TEST_F(BundleCheckTest, OfflineWithoutUsableFileShowsTheWarning) {
  struct Case {
    const char* name;
    bool withFile;
  };
  for (const Case& c : {Case{"missing", false}, Case{"not a bundle", true}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(assetDir());
    if (c.withFile) WriteFile(coloringFile(), "this is no zip archive");
    splash->warningCell->SetActive(false);
    SetOnline(false);
    CheckLog log;
    ASSERT_TRUE(Finished(StartColoring(log)));
    EXPECT_EQ(log.calls, std::vector<std::string>{"exists:0"});
    EXPECT_TRUE(splash->warningCell->activeSelf());
    EXPECT_EQ(fs::exists(coloringFile()), c.withFile);
  }
}

TEST_F(BundleCheckTest, VideoCheckLogsTheLocalPathOfAnExistingFile) {
  WriteFile(videoFile(), Bundles().video);
  server.Put("Video_BK", Bundles().video);
  CheckLog log;
  ASSERT_TRUE(Finished(StartVideo(log)));
  EXPECT_EQ(debugLog, std::vector<std::string>{data.path().string() + "/asset/Video_BK"});

  debugLog.clear();
  WriteFile(coloringFile(), Bundles().coloring);
  server.Put("ARColoring_BK", Bundles().coloring);
  CheckLog coloring;
  ASSERT_TRUE(Finished(StartColoring(coloring)));
  EXPECT_TRUE(debugLog.empty());
}

}  // namespace
}  // namespace arbook::test
