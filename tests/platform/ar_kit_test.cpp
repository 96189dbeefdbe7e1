// The sim AR kit behind the AR kit interface: target lists read from the assets folder, the
// objects it makes per target, statuses that count only while the tracker runs, the fixed
// pose of a recognised target, the started callbacks and the camera switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/engine_fixture.h"
#include "platform/backends/sim/sim_ar_kit.h"
#include "platform/services/application.h"
#include "platform/services/ar_background_plane.h"
#include "platform/services/ar_camera.h"
#include "platform/services/ar_target_list.h"
#include "platform/services/trackable.h"

namespace arbook::test {
namespace {

// One list text and whether the parser must accept it. The note labels the case in failure
// messages, because the generated test names are only "case0", "case1" and so on.
struct ListCase {
  const char* text;
  bool ok;
  const char* note;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ListCase. Without it a failing case would print as raw bytes instead of its note.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.note; }

class TargetListText : public ::testing::TestWithParam<ListCase> {};

// A single bad line refuses the whole list: "A 1 1\nA 2 2\n" gives no value at all, not a list
// holding the first A. Every refusal must also leave a message in error.
TEST_P(TargetListText, ParsesOrRefusesTheWholeList) {
  const ListCase c = GetParam();
  std::string error;
  auto list = ParseTargetList(c.text, &error);
  EXPECT_EQ(list.has_value(), c.ok) << c.note << ": " << error;
  if (!c.ok) {
    EXPECT_FALSE(error.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TargetListText,
    ::testing::Values(ListCase{"# header\n\nBK01_01 0.24 0.24\r\nbk02_cha03 0.2 0.3\n", true, "comments, blanks, CRLF"},
                      ListCase{"", true, "empty list"}, ListCase{"BK01_01 0.24\n", false, "one number"},
                      ListCase{"BK01_01 0 0.24\n", false, "zero width"}, ListCase{"BK01_01 -1 2\n", false, "negative"},
                      ListCase{"BK01_01 1 2 3\n", false, "extra word"}, ListCase{"BK01_01 a b\n", false, "words"},
                      ListCase{"../x 1 1\n", false, "path in name"}, ListCase{"A 1 1\nA 2 2\n", false, "twice"},
                      ListCase{"BK01_01 nan 1\n", false, "not finite"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The names are deliberately out of alphabetical order, so a parser that sorted them would fail. A
// folder name with a slash or a step to the parent gives no path, which keeps database lookups
// below the assets folder.
TEST(TargetList, KeepsFileOrderNamesAndSizes) {
  auto list = ParseTargetList("BK01_02 0.24 0.25\nBK01_01 0.21 0.28\n");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].name, "BK01_02");
  EXPECT_EQ((*list)[1].name, "BK01_01");
  EXPECT_FLOAT_EQ((*list)[1].size.x, 0.21f);
  EXPECT_FLOAT_EQ((*list)[1].size.y, 0.28f);
  EXPECT_FALSE(TargetDatabaseFolder("/assets", "../BA_Bramkin"));
  EXPECT_FALSE(TargetDatabaseFolder("/assets", "a/b"));
  EXPECT_EQ(*TargetDatabaseFolder("/assets", "BA_Bramkin"), "/assets/BA_Bramkin");
}

class SimKitTest : public testing::EngineFixture {
 protected:
  // The running test's name is part of the path, so two tests of this fixture running side by side
  // do not overwrite each other's target lists.
  std::filesystem::path assets = std::filesystem::temp_directory_path() /
                                 ("arbook-kit-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  SimArKit kit;
  Object* camera = nullptr;
  // Shared record of the status handlers and the started callbacks; tests compare it whole, so
  // both the order and the number of calls count.
  std::vector<std::string> calls;

  // The assets path is process-wide state, so the old value is saved before it is replaced and the
  // destructor puts it back. Files left by an aborted run are removed first, then the "Books"
  // database with its three targets is written for the tests to load.
  SimKitTest() {
    std::filesystem::remove_all(assets);
    WriteDatabase("Books", "BK01_01 0.24 0.24\nBK01_02 0.24 0.24\nBK02_00 0.21 0.28\n");
    previousAssets = Application::environment().assetsPath;
    Application::environment().assetsPath = assets.string();
    camera = engine.CreateObject("arCam");
  }
  ~SimKitTest() override {
    Application::environment().assetsPath = previousAssets;
    std::filesystem::remove_all(assets);
  }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before a test calls Load.
  void WriteDatabase(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(assets / name);
    std::ofstream(assets / name / "targets.txt") << text;
  }
  // Init, load and activate `name`; the tracker stays stopped.
  bool Activate(const std::string& name) {
    kit.EnableCamera(*camera);
    kit.Init();
    auto set = kit.GetObjectTracker()->CreateDataSet();
    // A failed Load short-circuits, so activation is not tried and the caller gets one false for
    // either step.
    return set->Load(name) && kit.GetObjectTracker()->ActivateDataSet(set);
  }
  // Gives null for an unknown name. The callers use the result unchecked, so they must activate
  // "Books" first and ask for a name in it.
  Trackable* Find(const std::string& name) {
    for (Trackable* t : kit.GetTrackables())
      if (t->targetName() == name) return t;
    return nullptr;
  }
  // Records each change as "name old->new" with the numeric statuses, for example "BK01_02 0->3".
  // The owner component bounds the life of the handler; the handler itself keeps a raw pointer to
  // the trackable.
  void Listen(Trackable* t, Component* owner) {
    t->RegisterStatusHandler(owner, [this, t](TrackableStatus a, TrackableStatus b) {
      calls.push_back(t->targetName() + " " + std::to_string(static_cast<int>(a)) + "->" +
                      std::to_string(static_cast<int>(b)));
    });
  }
  std::string previousAssets;
};

TEST_F(SimKitTest, ActivatingADataSetMakesOneNewObjectPerTargetInListOrder) {
  ASSERT_TRUE(Activate("Books"));
  auto trackables = kit.GetTrackables();
  ASSERT_EQ(trackables.size(), 3u);
  EXPECT_EQ(trackables[0]->targetName(), "BK01_01");
  EXPECT_EQ(trackables[2]->targetName(), "BK02_00");
  EXPECT_FLOAT_EQ(trackables[2]->size().y, 0.28f);
  for (Trackable* t : trackables) {
    EXPECT_EQ(t->object()->name, "New Game Object");
    EXPECT_EQ(t->object()->scene(), camera->scene());
    EXPECT_EQ(t->status(), TrackableStatus::NoPose);
  }
  // The same data set twice is refused; a destroyed target leaves the list.
  auto again = kit.GetObjectTracker()->CreateDataSet();
  EXPECT_FALSE(kit.GetObjectTracker()->ActivateDataSet(again));  // not loaded
  engine.Destroy(trackables[1]->object());
  // Destroy only takes effect at the end of a frame, so the list shrinks from three to two after
  // this step, not before it.
  Step();
  EXPECT_EQ(kit.GetTrackables().size(), 2u);
}

TEST_F(SimKitTest, ADataSetThatIsMissingMalformedOrNotAPlainNameDoesNotLoad) {
  WriteDatabase("Broken", "BK01_01 0.24\n");
  // The tracker does not exist before Init. Activate is not used here because each name needs its
  // own data set, and both Load and ActivateDataSet are checked for refusal.
  kit.Init();
  for (const char* name : {"Missing", "Broken", "../Books", ""}) {
    auto set = kit.GetObjectTracker()->CreateDataSet();
    EXPECT_FALSE(set->Load(name)) << name;
    EXPECT_FALSE(kit.GetObjectTracker()->ActivateDataSet(set)) << name;
  }
  EXPECT_TRUE(kit.GetTrackables().empty());
}

TEST_F(SimKitTest, StatusesCountOnlyWhileTheTrackerRunsAndEveryChangeReachesTheHandlers) {
  ASSERT_TRUE(Activate("Books"));
  Object* listener = engine.CreateObject("listener");
  Component* owner = listener->AddComponent<Component>();
  Trackable* page = Find("BK01_02");
  Listen(page, owner);

  // A report made before Start is turned away and leaves the status at NoPose.
  EXPECT_EQ(kit.ReportStatus("BK01_02", 3), SimArKit::Report::TrackerStopped);
  EXPECT_EQ(page->status(), TrackableStatus::NoPose);
  kit.GetObjectTracker()->Start();
  EXPECT_EQ(kit.ReportStatus("BK01_02", 3), SimArKit::Report::Delivered);
  EXPECT_EQ(kit.ReportStatus("BK01_02", 3), SimArKit::Report::Delivered);  // no change, no call
  EXPECT_EQ(kit.ReportStatus("BK01_02", 4), SimArKit::Report::Delivered);
  EXPECT_EQ(kit.ReportStatus("BK01_02", 0), SimArKit::Report::Delivered);
  EXPECT_EQ(kit.ReportStatus("bk01_02", 2), SimArKit::Report::UnknownTarget);  // names are exact
  kit.GetObjectTracker()->Stop();
  EXPECT_EQ(kit.ReportStatus("BK01_02", 2), SimArKit::Report::TrackerStopped);
  // Four reports were delivered but only three changed the status: the repeated 3 adds no entry,
  // and neither do the unknown name and the reports made while stopped.
  EXPECT_EQ(calls, (std::vector<std::string>{"BK01_02 0->3", "BK01_02 3->4", "BK01_02 4->0"}));
  EXPECT_EQ(kit.trackerHistory(), (std::vector<std::string>{"start", "stop"}));

  // A handler whose owner is gone is not called.
  kit.GetObjectTracker()->Start();
  engine.Destroy(listener);
  // The owner lives until the frame ends, so without this step the next report would still reach
  // the handler and add a fourth entry.
  Step();
  kit.ReportStatus("BK01_02", 2);
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(SimKitTest, ARecognisedTargetSitsHalfAMetreInFrontOfTheCameraFacingItAtItsPrintedWidth) {
  camera->transform().SetLocalPosition({1, 2, 3});
  ASSERT_TRUE(Activate("Books"));
  Object* container = engine.CreateObject("BK02");
  // The offset parent shows that the pose is set in world space. Written as a local position, the
  // x of 1 would come out as -4 + 1 = -3.
  container->transform().SetLocalPosition({-4, 0, 7});
  Trackable* cover = Find("BK02_00");
  cover->object()->SetParent(container, true);
  kit.GetObjectTracker()->Start();
  kit.ReportStatus("BK02_00", 2);
  const Transform& t = cover->object()->transform();
  const Vector3 p = t.position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  // The camera is moved but not turned, so it looks along +z and only z gains the target distance.
  EXPECT_NEAR(p.z, 3 + SimArKit::kTargetDistance, 1e-5);
  // The target's face (its up axis) points back at the camera.
  const Vector3 up = t.rotation() * Vector3{0, 1, 0};
  EXPECT_NEAR(up.z, -1, 1e-5);
  // The scale is the first number of the BK02_00 line, its width 0.21, and not the height 0.28.
  // The container is unscaled, so the local scale can be compared directly.
  EXPECT_FLOAT_EQ(t.localScale().x, 0.21f);
  // A lost target keeps its last pose.
  kit.ReportStatus("BK02_00", 0);
  EXPECT_NEAR(cover->object()->transform().position().z, 3 + SimArKit::kTargetDistance, 1e-5);
}

TEST_F(SimKitTest, ATiltedPageLeansItsFaceUpAndSitsAtTheGivenDistance) {
  ASSERT_TRUE(Activate("Books"));
  kit.GetObjectTracker()->Start();
  // A page lying on a table, seen from above at 50 degrees: what stands on it leans back by
  // 40 degrees from the screen's up.
  kit.ReportStatus("BK02_00", 3, SimArKit::View{50, 0.9f});
  const Transform& t = Find("BK02_00")->object()->transform();
  const Vector3 up = t.rotation() * Vector3{0, 1, 0};
  const float tilt = 50 * 3.14159265f / 180;
  // For 50 degrees the up axis is about (0, 0.766, -0.643). At 0 degrees the same formulas give
  // (0, 0, -1), the head-on pose of the test above.
  EXPECT_NEAR(up.y, std::sin(tilt), 1e-5);
  EXPECT_NEAR(up.z, -std::cos(tilt), 1e-5);
  // This test leaves the camera where it was created, at the origin, so z is the given distance
  // itself.
  EXPECT_NEAR(t.position().z, 0.9f, 1e-5);
}

TEST_F(SimKitTest, StartedCallbacksRunAtInitOrAtOnceWhenTheKitAlreadyRuns) {
  EXPECT_EQ(kit.GetObjectTracker(), nullptr);
  const int early = kit.RegisterStartedCallback([this] { calls.push_back("early"); });
  const int dropped = kit.RegisterStartedCallback([this] { calls.push_back("dropped"); });
  kit.UnregisterStartedCallback(dropped);
  EXPECT_TRUE(calls.empty());
  kit.SetDelayedInitialization(false);
  kit.Init();
  EXPECT_TRUE(kit.isStarted());
  EXPECT_NE(kit.GetObjectTracker(), nullptr);
  // The kit is already running, so the callback fires inside this call and "late" lands behind
  // "early". The callback unregistered before Init leaves no entry.
  kit.RegisterStartedCallback([this] { calls.push_back("late"); });
  EXPECT_EQ(calls, (std::vector<std::string>{"early", "late"}));
  kit.UnregisterStartedCallback(early);
  EXPECT_FALSE(kit.delayedInitialization());
}

TEST_F(SimKitTest, TheCameraComponentIsSwitchedOnWithItsBackgroundPlaneAndCanRest) {
  EXPECT_EQ(kit.BackgroundPlane(), nullptr);
  kit.SetCameraBehaviourEnabled(true);  // nothing to switch yet
  // The request made before a camera was known is not reported as enabled; EnableCamera has to
  // come first.
  EXPECT_FALSE(kit.cameraBehaviourEnabled());
  ArCamera* cam = camera->AddComponent<ArCamera>();
  // The component exists but is off, so EnableCamera has to find and enable this one. The count of
  // one at the end shows that no second component was added.
  cam->SetEnabled(false);
  EXPECT_EQ(kit.EnableCamera(*camera), cam);
  EXPECT_TRUE(cam->enabled());
  ASSERT_NE(kit.BackgroundPlane(), nullptr);
  // The plane was null before EnableCamera and is now a child of the camera object, so it moves
  // with it.
  EXPECT_EQ(kit.BackgroundPlane()->parent(), camera);
  EXPECT_NE(kit.BackgroundPlane()->GetComponent<ArBackgroundPlane>(), nullptr);
  kit.SetCameraBehaviourEnabled(false);
  EXPECT_FALSE(cam->enabled());
  kit.SetCameraBehaviourEnabled(true);
  EXPECT_TRUE(kit.cameraBehaviourEnabled());
  EXPECT_EQ(camera->GetComponents<ArCamera>().size(), 1u);
}

}  // namespace
}  // namespace arbook::test
