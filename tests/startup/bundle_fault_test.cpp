// Misbehaving content servers: no answer, error answers, bodies cut short. Whatever happens, a
// local bundle is never lost or replaced by an error body, start-up either goes on with the old
// file or shows the warning panel, and every wait ends.
#include <gtest/gtest.h>

#include "shell/splash_manager.h"
#include "startup/startup_fixture.h"
#include "web/fault_server.h"

namespace arbook::test {
namespace {

namespace fs = std::filesystem;

// The way start-up must take with a local file present: a size query that gives no usable
// length keeps the file without a download; one that gives another length downloads, and the
// failed download keeps the old file.
enum class Path { KeepWithoutDownload, Download };

struct FaultCase {
  const char* name;
  Fault fault;
  Path path;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

const FaultCase kFaults[] = {
    {"500", Fault::Status500, Path::KeepWithoutDownload},
    {"404", Fault::Status404, Path::KeepWithoutDownload},
    {"dropped", Fault::DropMidBody, Path::Download},
    {"short", Fault::ShortBody, Path::Download},
    {"silent", Fault::NeverAnswer, Path::KeepWithoutDownload},
    {"no length", Fault::NoLength, Path::KeepWithoutDownload},
};

class BundleFaultTest : public StartupTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  FaultServer server;
  SplashManager* splash = nullptr;
  std::vector<std::string> calls;

  void SetUp() override {
    UseContentUrl(server.Url("/"));
    SetOnline(true);
    splash = MakeSplashManager();
  }
  // Runs the colouring check to its end, within a bound well above the client's 2 s limits.
  void RunCheck() {
    auto h = splash->StartRoutine(splash->CheckColoringBundle([this](bool ok) { calls.push_back(ok ? "exists:1" : "exists:0"); },
                                                              [](float) {}, [this] { calls.push_back("done"); }));
    ASSERT_TRUE(RunUntil([&] { return !engine.IsRunning(h); }, std::chrono::seconds(15)));
  }
  // The methods the server received, in order ("HEAD", "GET").
  std::vector<std::string> Methods() const {
    std::vector<std::string> methods;
    for (const ReceivedRequest& r : server.received()) methods.push_back(r.method);
    return methods;
  }
  bool LeftoversGone() {
    for (const std::string& name : ListFolder(assetDir()))
      if (name != "ARColoring_BK") return false;
    return true;
  }
};

TEST_P(BundleFaultTest, OldFileIsKeptAndStartUpGoesOn) {
  WriteFile(coloringFile(), Bundles().coloring);
  // A different length, so that a size query that gets through asks for a download.
  server.Serve("/bk/ARColoring_BK", GetParam().fault, Bundles().coloringOther);
  RunCheck();
  EXPECT_EQ(ReadFile(coloringFile()), Bundles().coloring);
  EXPECT_FALSE(splash->warningCell->activeSelf());
  EXPECT_TRUE(LeftoversGone());
  if (GetParam().path == Path::KeepWithoutDownload) {
    EXPECT_EQ(calls, std::vector<std::string>{"exists:1"});
    EXPECT_EQ(Methods(), std::vector<std::string>{"HEAD"});
  } else {
    EXPECT_EQ(calls, (std::vector<std::string>{"exists:0", "done"}));
    EXPECT_EQ(Methods(), (std::vector<std::string>{"HEAD", "GET"}));
  }
}

using BundleFaultWithoutFileTest = BundleFaultTest;

TEST_P(BundleFaultWithoutFileTest, NothingIsStoredAndTheWarningShows) {
  server.Serve("/bk/ARColoring_BK", GetParam().fault, Bundles().coloringOther);
  RunCheck();
  EXPECT_EQ(calls, std::vector<std::string>{"exists:0"});
  EXPECT_FALSE(fs::exists(coloringFile()));
  EXPECT_TRUE(LeftoversGone());
  EXPECT_TRUE(splash->warningCell->activeSelf());
}

std::string CaseName(const ::testing::TestParamInfo<FaultCase>& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (c == ' ') c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Faults, BundleFaultTest, ::testing::ValuesIn(kFaults), CaseName);
// A complete answer without a length is a good download, so it is no fault when nothing is there.
INSTANTIATE_TEST_SUITE_P(Faults, BundleFaultWithoutFileTest,
                         ::testing::ValuesIn(std::begin(kFaults), std::end(kFaults) - 1), CaseName);

// The online end of start-up with the video bundle file gone after the bundle steps: the
// fallback download fails, writes nothing, and the auto-login still runs and lets the base
// scene activate; no warning stops the start.
using FallbackDownloadFaultTest = BundleFaultTest;

TEST_P(FallbackDownloadFaultTest, AFailedFallbackDownloadGoesOnToTheAutoLogin) {
  server.Serve("/bk/Video_BK", GetParam().fault, Bundles().videoOther);
  int logins = 0;
  splash->autoLogin = [&](std::function<void()> done) -> Routine {
    ++logins;
    done();
    co_return;
  };
  ASSERT_FALSE(fs::exists(videoFile()));
  auto h = splash->StartRoutine(splash->FinishOnline());
  ASSERT_TRUE(RunUntil([&] { return !engine.IsRunning(h); }, std::chrono::seconds(15)));
  EXPECT_EQ(logins, 1);
  EXPECT_TRUE(splash->activationAllowed);
  EXPECT_TRUE(splash->checkDownload);
  EXPECT_FALSE(splash->warningCell->activeSelf());
  EXPECT_FALSE(splash->progress->object()->activeSelf());
  EXPECT_FALSE(fs::exists(videoFile()));
  EXPECT_TRUE(ListFolder(assetDir()).empty()) << "a partial download was left behind";
  EXPECT_EQ(Methods(), std::vector<std::string>{"GET"});
}

// Every fault but the complete answer without a length, which is a good download.
INSTANTIATE_TEST_SUITE_P(Faults, FallbackDownloadFaultTest,
                         ::testing::ValuesIn(std::begin(kFaults), std::end(kFaults) - 1), CaseName);

TEST_F(StartupTest, ErrorBodyOfTheRightSizeNeverBecomesTheBundle) {
  // The error page is exactly as long as the local file is not, and is a page, not a bundle.
  FaultServer server;
  UseContentUrl(server.Url("/"));
  SetOnline(true);
  WriteFile(coloringFile(), Bundles().coloring);
  server.Serve("/bk/ARColoring_BK", Fault::Ok, "<html>maintenance</html>");
  SplashManager* splash = MakeSplashManager();
  std::vector<std::string> calls;
  auto h = splash->StartRoutine(splash->CheckColoringBundle([&](bool ok) { calls.push_back(ok ? "exists:1" : "exists:0"); },
                                                            [](float) {}, [&] { calls.push_back("done"); }));
  ASSERT_TRUE(RunUntil([&] { return !engine.IsRunning(h); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"exists:0", "done"}));
  EXPECT_EQ(ReadFile(coloringFile()), Bundles().coloring);
}

}  // namespace
}  // namespace arbook::test
