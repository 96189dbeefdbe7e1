// The whole start-up through the real scenes: permission screen, "Splash", "BaseScene".
#include <gtest/gtest.h>

#include <regex>

#include "content/video_manager.h"
#include "core/data.h"
#include "platform/services/permissions.h"
#include "platform/services/preferences.h"
#include "scenes/app_main.h"
#include "shell/splash_manager.h"
#include "startup/startup_fixture.h"
#include "web/fault_server.h"

namespace arbook::test {
namespace {

namespace fs = std::filesystem;

class StartupSequenceTest : public StartupTest {
 protected:
  void SetUp() override {
    RegisterApp(engine);
    SetOnline(true);
  }
  // Finding the base scene by name is not enough; the count of 1 also requires that the scenes
  // before it have been unloaded.
  bool InBaseSceneAlone() {
    auto& scenes = engine.scenes();
    return scenes.sceneCount() == 1 && scenes.GetSceneByName("BaseScene") != nullptr;
  }
  // Returns null while no splash manager exists, for example during the permission screen, so
  // waiting conditions test it before use.
  SplashManager* Splash() { return engine.FindObjectOfType<SplashManager>(); }
};

TEST_F(StartupSequenceTest, FirstRunOnlineDownloadsBothBundlesAndReachesTheBaseScene) {
  ContentServer server;
  server.Put("ARColoring_BK", Bundles().coloring);
  server.Put("Video_BK", Bundles().video);
  UseContentUrl(server.baseUrl());

  StartApp(engine);
  // The longer limit covers two downloads and the splash bar's own second.
  ASSERT_TRUE(RunUntil([&] { return InBaseSceneAlone(); }, std::chrono::seconds(20)));
  EXPECT_EQ(ReadFile(coloringFile()), Bundles().coloring);
  EXPECT_EQ(ReadFile(videoFile()), Bundles().video);

  // The carriers have handed over and gone.
  EXPECT_EQ(engine.FindObject("colorTemp", true), nullptr);
  EXPECT_EQ(engine.FindObject("videoTemp", true), nullptr);
  // Exactly one registry may exist, or the static accessors below could speak for a different one
  // than the carriers filled.
  EXPECT_EQ(engine.FindObjectsOfType<Data>(true).size(), 1u);
  EXPECT_EQ(Data::texLength(), 1);
  EXPECT_EQ(Data::texNames(), std::vector<std::string>{"pic01"});
  ASSERT_NE(Data::colorBundle(), nullptr);

  VideoManager* videos = Data::videoManager();
  ASSERT_NE(videos, nullptr);
  // Reaching the base scene does not mean the clips are ready, as the manager loads them in its
  // own time.
  ASSERT_TRUE(RunUntil([&] { return videos->loaded; }));
  // Slot 13 belongs to BK02_05, one of the three clips in the served bundle.
  EXPECT_NE(videos->clips[13], nullptr);
}

TEST_F(StartupSequenceTest, OfflineWithBothBundlesStartsWithoutRequestsAndLogsTwoLines) {
  WriteFile(coloringFile(), Bundles().coloring);
  WriteFile(videoFile(), Bundles().video);
  // This server offers different bundles from those on disk, so an unwanted download would show
  // twice: in the received requests and in the changed file.
  FaultServer watcher;
  watcher.Serve("/bk/ARColoring_BK", Fault::Ok, Bundles().coloringOther);
  watcher.Serve("/bk/Video_BK", Fault::Ok, Bundles().videoOther);
  UseContentUrl(watcher.Url("/"));
  SetOnline(false);

  StartApp(engine);
  ASSERT_TRUE(RunUntil([&] { return InBaseSceneAlone(); }));
  EXPECT_TRUE(watcher.received().empty());
  EXPECT_EQ(ReadFile(videoFile()), Bundles().video);
  // The exact count makes any additional log line during start-up fail the test.
  ASSERT_EQ(debugLog.size(), 2u);
  EXPECT_EQ(debugLog[0], data.path().string() + "/asset/Video_BK");
  // Accepts the forms a floating-point number may be printed in, such as 3, 0.25 or 1.5e-05, since
  // the measured time differs from run to run.
  EXPECT_TRUE(std::regex_match(debugLog[1], std::regex(R"(Spend Time = [0-9]+(\.[0-9]+)?(e-?[0-9]+)?)")))
      << debugLog[1];
}

TEST_F(StartupSequenceTest, OfflineWithoutBundlesStopsAtTheWarningWhoseButtonQuits) {
  SetOnline(false);
  StartApp(engine);
  // The splash manager appears only after the permission screen, so the lookup may be null for the
  // first frames.
  ASSERT_TRUE(RunUntil([&] {
    auto* s = Splash();
    return s && s->warningCell->activeSelf();
  }));
  // Nothing moves on by itself.
  RunFrames(120);
  // The 120 frames make two seconds of engine time, twice what the bar needs for its last tenth,
  // so a start that ignored the warning would have had time to move on.
  EXPECT_EQ(engine.scenes().GetSceneByName("BaseScene"), nullptr);
  EXPECT_FALSE(engine.quitRequested());
  // Pressing the button only raises the engine's quit request; the test process itself carries on.
  Splash()->warningBtn->Press();
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(StartupSequenceTest, BarFillsItsLastTenthOverOneSecondThenTheChecksBegin) {
  ContentServer server;
  server.Put("ARColoring_BK", Bundles().coloring);
  server.Put("Video_BK", Bundles().video);
  UseContentUrl(server.baseUrl());
  StartApp(engine);
  // Waits for the frame in which the scene load begins. The exact steps below count on the timer
  // still being at zero here.
  ASSERT_TRUE(RunUntil([&] { return Splash() && Splash()->op; }));
  SplashManager* splash = Splash();

  // Steps of 1/16 s add up exactly, so the half and the whole second are hit on the frame.
  const float dt = 1.0f / 16;
  bool sawHalf = false;
  // Sixteen steps of 1/16 s fill the second; the limit of 64 only keeps a bar that never finishes
  // from looping forever.
  for (int i = 0; i < 64 && !splash->checkDone; ++i) {
    EXPECT_FALSE(fs::exists(assetDir())) << "a bundle check began before the bar was full";
    Frame(dt);
    // Eight steps give exactly 0.5, so comparing floats with == is sound here. The bar then shows
    // 0.9 + 0.1 * 0.5 = 0.95. With steps of 1/60 s rounding could miss the half.
    if (splash->timer == 0.5f) {
      sawHalf = true;
      EXPECT_FLOAT_EQ(splash->progress->value(), 0.95f);
    }
    if (!splash->checkDone) {
      EXPECT_LT(splash->progress->value(), 1.0f);
    }
  }
  // Without this check the test would pass even if the timer had skipped the half and the 0.95 had
  // never been compared.
  EXPECT_TRUE(sawHalf);
  ASSERT_TRUE(splash->checkDone);
  EXPECT_EQ(splash->timer, 1.0f);
  // The load itself is still held at 0.9, so the bar's last tenth comes from the timer and not
  // from loading.
  EXPECT_EQ(splash->op->progress(), 0.9f);
  // The colouring check has started its download in that very frame.
  ASSERT_TRUE(RunUntil([&] { return fs::exists(assetDir()); }));
}

TEST_F(StartupSequenceTest, SetUpKeepsOrResetsTheCautionScreenChoiceByVersion) {
  struct Case {
    const char* name;
    const char* storedVersion;  // null: never started before
    int infoScreens;
    int expectedInfoScreens;
  };
  // Only an equal stored version keeps the choice. A missing one and a different one both reset it
  // to 0.
  const Case cases[] = {
      {"first start", nullptr, 1, 0},
      {"same version", "1.2.3", 1, 1},
      {"new version", "1.2.2", 1, 0},
  };
  SetOnline(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared in each round, so the version saved by the round before cannot turn "first start"
    // into "same version".
    Preferences::DeleteAll();
    if (c.storedVersion) Preferences::SetString("VersionInfo", c.storedVersion);
    Preferences::SetInt("InfoScreens", c.infoScreens);
    // Set to 1 so that the 0 expected below proves a reset, which happens in all three cases, even
    // with an unchanged version.
    Preferences::SetInt("TodayScreens", 1);
    // Loading the scene again creates a new splash manager, whose set-up reads the preferences
    // just stored. They must therefore be written first, and the load takes effect in the next
    // frame.
    engine.scenes().LoadScene("Splash");
    Frame();
    ASSERT_NE(Splash(), nullptr);
    EXPECT_EQ(Preferences::GetInt("InfoScreens"), c.expectedInfoScreens);
    EXPECT_EQ(Preferences::GetString("VersionInfo"), "1.2.3");
    EXPECT_EQ(Preferences::GetInt("TodayScreens"), 0);
    EXPECT_EQ(Splash()->verText->text(), "v. 1.2.3");
    EXPECT_EQ(SplashManager::path, data.path().string() + "/asset/");
  }
}

}  // namespace
}  // namespace arbook::test
