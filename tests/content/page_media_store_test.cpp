// The page media store: content names and slots, recording tests, single-page and whole-book
// loads against the demo's real video bundle (opened by the real video collection) and real
// WAV recordings on disk, and the tracker switch.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "common/engine_fixture.h"
#include "content/asset_manager.h"
#include "content/video_manager.h"
#include "core/data.h"
#include "hosts/common/host_platform.h"
#include "platform/backends/sim/sim_ar_kit.h"
#include "platform/engine/service.h"
#include "platform/media/video_player.h"
#include "platform/media/wav.h"
#include "platform/services/application.h"

namespace arbook::test {
namespace {

namespace fs = std::filesystem;

// Bundles list their assets in lower case.
std::string Lower(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
  // which a plain char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Slot is the index into VideoManager::clips, or -1 for a name that denotes no single page.
struct SlotCase {
  const char* name;
  int slot;
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class VideoSlots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(VideoSlots, FollowBookAndPage) { EXPECT_EQ(AssetManager::VideoSlot(GetParam().name), GetParam().slot); }

// Nine slots per book, counted from zero: BK03_09 is 2 * 9 + 8 = 26 and BK02_05 is 9 + 4 = 13. A
// trailing s does not change the slot. A book without a page, page 00, a wrong prefix and anything
// but digits in the numbers give -1.
INSTANTIATE_TEST_SUITE_P(Names, VideoSlots,
                         ::testing::Values(SlotCase{"BK01_01", 0}, SlotCase{"BK03_09", 26}, SlotCase{"BK02_05", 13},
                                           SlotCase{"BK02_05s", 13}, SlotCase{"BK01_09s", 8}, SlotCase{"BK02", -1},
                                           SlotCase{"BK01_00", -1}, SlotCase{"BKx1_01", -1}, SlotCase{"XX01_01", -1},
                                           SlotCase{"BK01_0a", -1}, SlotCase{"BK01_CHA02", -1}));

// The library backends (zip bundles, the video probe) and the sim set, installed before the
// fixture puts its own AR kit in place.
struct Backends {
  Backends() { InstallLibraryBackends(); }
};

class PageMediaStore : public testing::EngineFixture {
 protected:
  // Members are initialised in the order of declaration, so this one has to stay above installed.
  Backends backends;
  fs::path dir;
  std::string previousData;
  SimArKit kit;
  // Declared after kit, so that it is destroyed before the kit it was given.
  ScopedService<ArKit> installed{kit};
  VideoManager* videos = nullptr;
  AssetManager* store = nullptr;
  // Whole-book loads run at most 9 pages plus a few frames; bundles open on a worker.
  static constexpr int kFrameLimit = 600;

  PageMediaStore() {
    // Data keeps class-wide state, so it is reset both before its component is made here and again
    // in the destructor.
    Data::ResetClassState();
    dir = fs::temp_directory_path() / ("arbook-store-" + std::to_string(std::random_device{}()));
    fs::remove_all(dir);
    fs::create_directories(dir / "asset");
    fs::copy_file(fs::path(ARBOOK_DEMO_DIR) / "bk" / "Video_BK", dir / "asset" / "Video_BK");
    previousData = Application::environment().persistentDataPath;
    // Has to be set before the AssetManager is created below, because the store takes its paths
    // from it at that moment.
    Application::environment().persistentDataPath = dir.string();

    engine.CreateObject("Data")->AddComponent<Data>();
    Object* video = engine.CreateObject("VideoManager");
    // The player sits on the same object as the VideoManager; player() looks for it there.
    video->AddComponent<VideoPlayer>();
    videos = video->AddComponent<VideoManager>();
    store = engine.CreateObject("AssetManager")->AddComponent<AssetManager>();
  }
  ~PageMediaStore() override {
    Data::ResetClassState();
    // The path is global to the program, so the next test must not inherit a folder that is about
    // to be deleted.
    Application::environment().persistentDataPath = previousData;
    fs::remove_all(dir);
  }

  VideoPlayer* player() const { return videos->object()->GetComponent<VideoPlayer>(); }
  // Frames until `done` holds, at most kFrameLimit, pacing to real time for the bundle worker.
  bool StepUntil(const std::function<bool()>& done) {
    // The condition is tested before each frame, so one that already holds costs no frame, and
    // once more after the last. With 2 ms of sleep per frame the worker gets at least 1.2 s before
    // this gives up.
    for (int i = 0; i < kFrameLimit; ++i) {
      if (done()) return true;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper, not
  // the test that called it.
  void WaitForCollection() { ASSERT_TRUE(StepUntil([this] { return videos->loaded; })); }
  // A recording of `seconds` of mono 16-bit PCM at 16 kHz on the page's path.
  fs::path Record(const std::string& page, float seconds) {
    // The first four characters name the book folder, so BK01_03 goes to record/BK01/BK01_03.wav.
    const std::string book = page.substr(0, 4);
    // The sample count follows from the length: 1.5 s gives 24000 samples. The tests tell
    // recordings apart by length alone.
    auto clip = AudioClip::Create(page, static_cast<int>(16000 * seconds), 1, 16000);
    const fs::path path = dir / "record" / book / (page + ".wav");
    fs::create_directories(path.parent_path());
    EXPECT_TRUE(WriteWav(path.string(), *clip));
    return path;
  }
  // The page's AR target object, as the AR layer names it.
  Object* Target(const std::string& page) { return engine.CreateObject(page); }

  struct Result {
    int calls = 0;
    std::vector<ScanData> list;
  };
  // Starts the load and returns without stepping the engine. The callback shares ownership of the
  // result, so a load that completes after the test has given up still writes to live memory.
  std::shared_ptr<Result> Load(const std::string& contName) {
    auto result = std::make_shared<Result>();
    store->StartRoutine(store->LoadCoroutine(contName, [result](std::vector<ScanData> list) {
      ++result->calls;
      result->list = std::move(list);
    }));
    return result;
  }
  // Steps until the callback has come, then a few frames more, so that a second call would be
  // caught. After a timeout the list is empty, which is why the tests assert its size before they
  // index it.
  std::shared_ptr<Result> LoadAndWait(const std::string& contName) {
    auto result = Load(contName);
    EXPECT_TRUE(StepUntil([&] { return result->calls > 0; })) << contName;
    Step(3);  // nothing more arrives
    EXPECT_EQ(result->calls, 1);
    return result;
  }
};

TEST_F(PageMediaStore, PathsAreSetWhenTheStoreIsCreated) {
  EXPECT_EQ(AssetManager::persPath, dir.string() + "/");
  EXPECT_EQ(AssetManager::recPath, dir.string() + "/record/");
  EXPECT_EQ(AssetManager::recUrl, "file://" + dir.string() + "/record/");
  EXPECT_EQ(AssetManager::pages.size(), 9u);
  EXPECT_STREQ(AssetManager::pages[0], "01");
  EXPECT_STREQ(AssetManager::pages[8], "09");
}

TEST_F(PageMediaStore, CheckRecWantsThePagesFileOrAllNineOfTheBook) {
  EXPECT_FALSE(AssetManager::CheckRec("BK01_03"));
  Record("BK01_03", 0.1f);
  EXPECT_TRUE(AssetManager::CheckRec("BK01_03"));
  // Eight of nine pages are not enough for the book; the ninth, written below, turns the answer.
  for (int p = 1; p <= 8; ++p) Record("BK03_0" + std::to_string(p), 0.1f);
  EXPECT_FALSE(AssetManager::CheckRec("BK03"));  // BK03_09.wav is missing
  Record("BK03_09", 0.1f);
  EXPECT_TRUE(AssetManager::CheckRec("BK03"));
  // Names that are no content names never become paths.
  fs::create_directories(dir / "x");
  std::ofstream(dir / "x" / "y.wav") << "RIFF";
  EXPECT_FALSE(AssetManager::CheckRec("../x_y"));
  EXPECT_FALSE(AssetManager::CheckRec(""));
}

TEST_F(PageMediaStore, APageWithARecordingGivesClipLengthAndRecordAndBecomesThePlayersClip) {
  // The object must exist before the load, since the recording's AudioSource is attached to the
  // object that bears the page's name.
  Object* target = Target("BK01_03");
  Record("BK01_03", 1.5f);
  WaitForCollection();
  auto result = LoadAndWait("BK01_03");
  ASSERT_EQ(result->list.size(), 1u);
  const ScanData& page = result->list[0];
  EXPECT_EQ(page.pageName, "BK01_03");
  ASSERT_NE(page.clip, nullptr);
  EXPECT_EQ(page.clip->name, Lower("BK01_03"));
  // Page 3 of book 1 is slot 0 * 9 + 2.
  EXPECT_EQ(page.clip, videos->clips[2]);
  // Longer than the 1.5 s recording, which shows that the length is the video's and not the
  // recording's.
  EXPECT_GT(page.length, 3.5f);
  EXPECT_FLOAT_EQ(page.length, static_cast<float>(page.clip->length));
  ASSERT_TRUE(page.record);
  EXPECT_EQ(page.record->object(), target);
  ASSERT_NE(page.record->clip(), nullptr);
  EXPECT_FLOAT_EQ(page.record->clip()->length(), 1.5f);
  EXPECT_EQ(player()->clip(), page.clip);
}

TEST_F(PageMediaStore, APageWithoutARecordingHasAnEmptyRecord) {
  Object* target = Target("BK01_03");
  WaitForCollection();
  auto result = LoadAndWait("BK01_03");
  ASSERT_EQ(result->list.size(), 1u);
  EXPECT_FALSE(result->list[0].record);
  EXPECT_NE(result->list[0].clip, nullptr);
  // The load must not leave an AudioSource on the target when there is nothing to play.
  EXPECT_EQ(target->GetComponent<AudioSource>(), nullptr);
  EXPECT_EQ(player()->clip(), result->list[0].clip);
}

TEST_F(PageMediaStore, AWholeBookWithNineRecordingsGivesItsPagesInOrderAndLeavesThePlayerAlone) {
  std::vector<Object*> targets;
  for (int p = 1; p <= 9; ++p) {
    const std::string page = "BK02_0" + std::to_string(p);
    targets.push_back(Target(page));
    // Lengths run from 0.25 s to 2.25 s, so a recording attached to the wrong page is noticed.
    Record(page, 0.25f * p);
  }
  WaitForCollection();
  // A known clip is put in beforehand, so that any change by the load would show at the end. A
  // single-page load does replace it.
  player()->SetClip(videos->clips[0]);
  auto result = LoadAndWait("BK02");
  ASSERT_EQ(result->list.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    const ScanData& page = result->list[i];
    const std::string name = "BK02_0" + std::to_string(i + 1);
    EXPECT_EQ(page.pageName, name);
    ASSERT_NE(page.clip, nullptr) << name;
    EXPECT_EQ(page.clip->name, Lower(name));
    EXPECT_FLOAT_EQ(page.length, static_cast<float>(page.clip->length));
    ASSERT_TRUE(page.record) << name;
    EXPECT_EQ(page.record->object(), targets[i]);
    EXPECT_FLOAT_EQ(page.record->clip()->length(), 0.25f * (i + 1));
  }
  EXPECT_EQ(player()->clip(), videos->clips[0]);
}

// Every page has its target object, so the empty records come from the missing page 4 alone:
// recordings count for a whole book or not at all. The videos are still delivered.
TEST_F(PageMediaStore, AWholeBookMissingOneRecordingUsesNone) {
  for (int p = 1; p <= 9; ++p) {
    const std::string page = "BK02_0" + std::to_string(p);
    Target(page);
    if (p != 4) Record(page, 0.2f);
  }
  WaitForCollection();
  auto result = LoadAndWait("BK02");
  ASSERT_EQ(result->list.size(), 9u);
  for (const ScanData& page : result->list) {
    EXPECT_FALSE(page.record) << page.pageName;
    EXPECT_NE(page.clip, nullptr) << page.pageName;
  }
  EXPECT_TRUE(engine.FindObjectsOfType<AudioSource>().empty());
}

TEST_F(PageMediaStore, APageAskedForWhileTheCollectionFillsGetsItsClipOnceItsSlotFills) {
  Target("BK03_09");
  // The test means something only if the collection is still filling when the load starts.
  ASSERT_FALSE(videos->loaded);
  auto result = Load("BK03_09");
  Step();
  // One frame later the load is still waiting; it must not report an entry without a clip while
  // the slot may yet be filled.
  EXPECT_EQ(result->calls, 0);
  ASSERT_TRUE(StepUntil([&] { return result->calls > 0; }));
  EXPECT_TRUE(videos->loaded);
  ASSERT_EQ(result->list.size(), 1u);
  ASSERT_NE(result->list[0].clip, nullptr);
  EXPECT_EQ(result->list[0].clip, videos->clips[26]);
  EXPECT_EQ(result->list[0].clip->name, Lower("BK03_09"));
}

TEST_F(PageMediaStore, ASecondLoadReusesThePagesPlayerWithoutReadingTheFileAgain) {
  Target("BK01_03");
  const fs::path file = Record("BK01_03", 1.0f);
  WaitForCollection();
  auto first = LoadAndWait("BK01_03");
  ASSERT_TRUE(first->list[0].record);
  AudioSource* heard = first->list[0].record.get();
  AudioClipPtr clip = heard->clip();
  // A different recording on disk now: a load that read the file would bring its length.
  Record("BK01_03", 2.0f);
  auto second = LoadAndWait("BK01_03");
  ASSERT_TRUE(second->list[0].record);
  // The same AudioSource and the same clip object come back, still 1 s long. An AudioSource
  // already on the target is thus taken as it is, and a newer file does not replace it.
  EXPECT_EQ(second->list[0].record.get(), heard);
  EXPECT_EQ(heard->clip(), clip);
  EXPECT_FLOAT_EQ(heard->clip()->length(), 1.0f);
  EXPECT_EQ(engine.FindObject("BK01_03")->GetComponents<AudioSource>().size(), 1u);
}

TEST_F(PageMediaStore, ASlotThatStaysEmptyCompletesTheEntryWithoutAClip) {
  WaitForCollection();
  VideoClipPtr other = videos->clips[0];
  player()->SetClip(other);
  // Emptied only after the collection has finished, so the load meets a complete collection with a
  // gap and must not wait for it. BK02_05 is slot 9 + 4 = 13.
  videos->clips[13] = nullptr;  // as for a bundle without BK02_05
  auto result = LoadAndWait("BK02_05");
  ASSERT_EQ(result->list.size(), 1u);
  EXPECT_EQ(result->list[0].pageName, "BK02_05");
  EXPECT_EQ(result->list[0].clip, nullptr);
  EXPECT_EQ(result->list[0].length, 0);
  // An entry without a video leaves the shared player on the clip it had.
  EXPECT_EQ(player()->clip(), other);
}

TEST_F(PageMediaStore, ARecordingWithoutItsTargetObjectOrThatCannotBeDecodedLeavesRecordEmpty) {
  Record("BK01_01", 0.5f);  // no object bears the name
  Object* target = Target("BK01_02");
  fs::create_directories(dir / "record" / "BK01");
  std::ofstream(dir / "record" / "BK01" / "BK01_02.wav") << "RIFF\x10\0\0\0WAVEnot a wav";
  WaitForCollection();
  // The two pages fail for different reasons, one for want of an object and one for its file, but
  // the result is the same: no record, and the video still arrives.
  for (const char* page : {"BK01_01", "BK01_02"}) {
    auto result = LoadAndWait(page);
    ASSERT_EQ(result->list.size(), 1u) << page;
    EXPECT_FALSE(result->list[0].record) << page;
    EXPECT_NE(result->list[0].clip, nullptr) << page;
  }
  // No player without its recording stays behind, so a mended file is read next time.
  EXPECT_EQ(target->GetComponent<AudioSource>(), nullptr);
  // Replaces the broken file. Had the failed load left an AudioSource behind, the store would
  // reuse it, as in the second-load test, and not read this file.
  Record("BK01_02", 0.5f);
  auto mended = LoadAndWait("BK01_02");
  ASSERT_TRUE(mended->list[0].record);
  EXPECT_FLOAT_EQ(mended->list[0].record->clip()->length(), 0.5f);
}

TEST_F(PageMediaStore, APlayingSharedPlayerPlaysOnThroughAWholeBookLookUp) {
  WaitForCollection();
  VideoPlayer* shared = player();
  shared->SetClip(videos->clips[9]);
  shared->Play();
  // 60 frames at 1/60 s make about one second of playback, well past the 0.5 s asserted below.
  Step(60);
  const double before = shared->time();
  ASSERT_GT(before, 0.5);
  VideoClipPtr found;
  float length = -1;
  // No frame is stepped before the results are checked: with the slot already filled, both
  // callbacks run within StartRoutine. That is also why they may capture the locals by reference.
  store->StartRoutine(AssetManager::ReturnVideo("BK02_05s", [&](VideoClipPtr c) { found = c; },
                                                [&](float l) { length = l; }));
  EXPECT_EQ(found, videos->clips[13]);
  EXPECT_FLOAT_EQ(length, static_cast<float>(videos->clips[13]->length));
  EXPECT_TRUE(shared->isPlaying());
  EXPECT_GE(shared->time(), before);
  // The look-up reports clip 13 without putting it into the player, which keeps clip 9 and goes on
  // playing.
  EXPECT_EQ(shared->clip(), videos->clips[9]);
}

TEST_F(PageMediaStore, TheTrackerSwitchStartsAndStopsTheKitsTracker) {
  EXPECT_FALSE(AssetManager::GetTrackerState());
  AssetManager::ActivateTracker(true);  // no tracker before the kit initialises
  EXPECT_FALSE(AssetManager::GetTrackerState());
  kit.Init();
  AssetManager::ActivateTracker(true);
  EXPECT_TRUE(AssetManager::GetTrackerState());
  AssetManager::ActivateTracker(false);
  EXPECT_FALSE(AssetManager::GetTrackerState());
  // Exactly one start: the request made before Init left no trace and was not carried out later.
  EXPECT_EQ(kit.trackerHistory(), (std::vector<std::string>{"start", "stop"}));
}

}  // namespace
}  // namespace arbook::test
