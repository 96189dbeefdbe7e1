// The AR target layer: the data-set loader names, groups and hands over the kit's target
// objects, and the trackable handlers turn status changes into found and lost, reaching the
// scan screen only through its PageLoader seam (a double here).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/engine_fixture.h"
#include "core/data.h"
#include "core/page_loader.h"
#include "platform/backends/sim/sim_ar_kit.h"
#include "platform/engine/collider.h"
#include "platform/engine/service.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/application.h"
#include "platform/services/ar_camera.h"
#include "scan/ar/dynamic_data_set_loader.h"
#include "scan/ar/trackable_event_handler.h"

namespace arbook::test {
namespace {

// The scan screen as the AR layer sees it: every call written down in order.
class ScanScreenDouble : public Component, public PageLoader {
 public:
  std::vector<std::string> calls;
  std::vector<Object*> targets;
  void LoadPage(const std::string& contName, bool isRecord, Object* target) override {
    calls.push_back("LoadPage " + contName + (isRecord ? " record" : ""));
    targets.push_back(target);
  }
  void RelocateModel() override { calls.push_back("RelocateModel"); }
};

class ArLayerTest : public testing::EngineFixture {
 protected:
  std::filesystem::path assets = std::filesystem::temp_directory_path() /
                                 ("arbook-ar-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  SimArKit kit;
  ScopedService<ArKit> installed{kit};
  std::string previousAssets;
  Object* camera = nullptr;
  DynamicDataSetLoader* loader = nullptr;

  ArLayerTest() {
    Data::ResetClassState();
    previousAssets = Application::environment().assetsPath;
    Application::environment().assetsPath = assets.string();
    std::filesystem::remove_all(assets);
    WriteDatabase("BK01_01 0.24 0.24\nBK01_02 0.24 0.24\nBk02_03 0.24 0.24\nCover 0.21 0.28\nBK01_CHA02 0.24 0.24\n");
    engine.CreateObject("Data")->AddComponent<Data>();
  }
  ~ArLayerTest() override {
    Data::ResetClassState();
    Application::environment().assetsPath = previousAssets;
    std::filesystem::remove_all(assets);
  }
  void WriteDatabase(const std::string& text) {
    std::filesystem::create_directories(assets / DynamicDataSetLoader::kDataSetName);
    std::ofstream(assets / DynamicDataSetLoader::kDataSetName / "targets.txt") << text;
  }
  // The loader as the base scene holds it: created with its camera set, then one frame for
  // its first frame, at which the sim kit (already started) runs LoadDataSet.
  void StartLoader(Vector3 at = {}) {
    camera = engine.CreateObject("arCam");
    Object* obj = engine.CreateObject("DynamicDataSetLoader");
    obj->transform().SetLocalPosition(at);
    obj->SetActive(false);
    loader = obj->AddComponent<DynamicDataSetLoader>();
    loader->arCam = camera;
    obj->SetActive(true);
    Step();
  }
  Object* Loader() const { return loader->object(); }
  std::vector<std::string> Children(Object* o) const {
    std::vector<std::string> names;
    for (auto& c : o->children()) names.push_back(c->name);
    return names;
  }
  // A target in view: the tracker runs and the kit reports `status`.
  void See(const std::string& name, int status) {
    kit.GetObjectTracker()->Start();
    ASSERT_EQ(kit.ReportStatus(name, status), SimArKit::Report::Delivered);
  }
  ScanScreenDouble* OpenScanScreen() { return engine.CreateObject("ScanUI")->AddComponent<ScanScreenDouble>(); }
  // Content under a target: a figure with a skinned renderer and a collider, and an inactive
  // prop with a mesh renderer; all switched off, as content starts out.
  void AddContent(Object* target) {
    Object* figure = engine.CreateObject("figure", target);
    figure->AddComponent<SkinnedMeshRenderer>()->SetEnabled(false);
    figure->AddComponent<Collider>()->SetEnabled(false);
    Object* prop = engine.CreateObject("prop", figure);
    prop->AddComponent<MeshRenderer>()->SetEnabled(false);
    prop->SetActive(false);
  }
  static std::vector<bool> ContentSwitches(Object* target) {
    std::vector<bool> on;
    for (Renderer* r : target->GetComponentsInChildren<Renderer>(true)) on.push_back(r->enabled());
    for (Collider* c : target->GetComponentsInChildren<Collider>(true)) on.push_back(c->enabled());
    return on;
  }
};

TEST_F(ArLayerTest, StartsTheKitAtCreationThenGroupsEveryTargetUnderItsBookAndStopsTheTracker) {
  StartLoader();
  EXPECT_FALSE(kit.delayedInitialization());
  EXPECT_TRUE(kit.isStarted());
  ASSERT_NE(camera->GetComponent<ArCamera>(), nullptr);
  EXPECT_TRUE(camera->GetComponent<ArCamera>()->enabled());
  EXPECT_EQ(loader->dataSetName, "BA_Bramkin");

  // Containers keep the database's case; target objects are upper case; a name without an
  // underscore is its own book.
  EXPECT_EQ(Children(Loader()), (std::vector<std::string>{"BK01", "Bk02", "Cover"}));
  EXPECT_EQ(Children(Loader()->Find("BK01")), (std::vector<std::string>{"BK01_01", "BK01_02", "BK01_CHA02"}));
  EXPECT_EQ(Children(Loader()->Find("Bk02")), (std::vector<std::string>{"BK02_03"}));
  EXPECT_EQ(Children(Loader()->Find("Cover")), (std::vector<std::string>{"COVER"}));
  const auto& enabled = Data::enabled();
  ASSERT_EQ(enabled.size(), 3u);
  EXPECT_EQ(enabled[0].book, "BK01");
  EXPECT_EQ(enabled[1].book, "Bk02");
  EXPECT_EQ(enabled[2].book, "Cover");
  for (const EnabledInfo& info : enabled) {
    EXPECT_TRUE(info.enabled);
    EXPECT_EQ(info.container->parent(), Loader());
    EXPECT_EQ(info.container->transform().localPosition(), (Vector3{0, 0, 0}));
  }
  for (Trackable* t : kit.GetTrackables()) EXPECT_NE(t->object()->GetComponent<TrackableEventHandler>(), nullptr);
  EXPECT_EQ(kit.trackerHistory(), (std::vector<std::string>{"start", "stop"}));
  EXPECT_FALSE(kit.GetObjectTracker()->IsActive());

  // The handler takes the target's name as the database spells it at its first frame.
  Step();
  EXPECT_EQ(Loader()->Find("Bk02/BK02_03")->GetComponent<TrackableEventHandler>()->targetName, "Bk02_03");
}

TEST_F(ArLayerTest, TargetObjectsKeepTheirWorldPositionWhenTheyJoinTheirContainer) {
  // The kit makes its objects at the origin; the loader (and so every container) sits away
  // from it, and each target stays where the kit put it.
  StartLoader({5, 0, -2});
  for (const char* path : {"BK01/BK01_01", "Bk02/BK02_03", "Cover/COVER"}) {
    Object* target = Loader()->Find(path);
    ASSERT_NE(target, nullptr) << path;
    EXPECT_EQ(target->transform().position(), (Vector3{0, 0, 0})) << path;
    EXPECT_EQ(target->parent()->transform().position(), (Vector3{5, 0, -2})) << path;
  }
}

TEST_F(ArLayerTest, ASecondStartGroupsTheNewTargetObjectsIntoTheContainersAlreadyListed) {
  StartLoader();
  loader->LoadDataSet();
  EXPECT_EQ(Data::enabled().size(), 3u);
  EXPECT_EQ(Children(Loader()->Find("BK01")),
            (std::vector<std::string>{"BK01_01", "BK01_02", "BK01_CHA02", "BK01_01", "BK01_02", "BK01_CHA02"}));
  // Objects named before are left alone: each still has exactly one handler.
  for (Trackable* t : kit.GetTrackables()) EXPECT_EQ(t->object()->GetComponents<TrackableEventHandler>().size(), 1u);
}

TEST_F(ArLayerTest, ADataSetThatFailsToLoadChangesNothing) {
  WriteDatabase("BK01_01 0.24\n");
  StartLoader();
  EXPECT_TRUE(kit.isStarted());
  EXPECT_TRUE(Loader()->children().empty());
  EXPECT_TRUE(Data::enabled().empty());
  EXPECT_TRUE(kit.GetTrackables().empty());
  EXPECT_TRUE(kit.trackerHistory().empty());
}

TEST_F(ArLayerTest, FoundShowsTheContentAndLoadsThePageInUpperCaseWithTheTargetObject) {
  StartLoader();
  Object* target = Loader()->Find("Bk02/BK02_03");
  AddContent(target);
  ScanScreenDouble* scan = OpenScanScreen();
  Step();
  See("Bk02_03", 2);
  EXPECT_EQ(ContentSwitches(target), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(scan->calls, (std::vector<std::string>{"LoadPage BK02_03"}));
  EXPECT_EQ(scan->targets, (std::vector<Object*>{target}));
}

struct Change {
  std::vector<int> statuses;
  std::vector<std::string> calls;
  bool contentOn;
};

void PrintTo(const Change& c, std::ostream* os) {
  for (int s : c.statuses) *os << s << ' ';
}

class StatusChanges : public ArLayerTest, public ::testing::WithParamInterface<Change> {};

TEST_P(StatusChanges, EveryChangeIntoARecognisedStatusIsANewFoundEvent) {
  StartLoader();
  Object* target = Loader()->Find("BK01/BK01_01");
  AddContent(target);
  ScanScreenDouble* scan = OpenScanScreen();
  Step();
  for (int s : GetParam().statuses) See("BK01_01", s);
  EXPECT_EQ(scan->calls, GetParam().calls);
  EXPECT_EQ(ContentSwitches(target), std::vector<bool>(3, GetParam().contentOn));
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, StatusChanges,
    ::testing::Values(Change{{3, 4}, {"LoadPage BK01_01", "LoadPage BK01_01"}, true},
                      Change{{2, 3, 4}, {"LoadPage BK01_01", "LoadPage BK01_01", "LoadPage BK01_01"}, true},
                      Change{{3, 1}, {"LoadPage BK01_01", "RelocateModel"}, false},
                      Change{{4, 0}, {"LoadPage BK01_01", "RelocateModel"}, false},
                      Change{{1}, {"RelocateModel"}, false},
                      Change{{3, 7}, {"LoadPage BK01_01", "RelocateModel"}, false}));

TEST_F(ArLayerTest, WhileAVideoPlaysATargetComingIntoViewCountsAsLost) {
  StartLoader();
  Object* target = Loader()->Find("BK01/BK01_02");
  AddContent(target);
  ScanScreenDouble* scan = OpenScanScreen();
  PageLoader::isMoviePlay = true;
  Step();
  See("BK01_02", 3);
  EXPECT_EQ(scan->calls, (std::vector<std::string>{"RelocateModel"}));
  EXPECT_EQ(ContentSwitches(target), (std::vector<bool>{false, false, false}));
  PageLoader::isMoviePlay = false;
  See("BK01_02", 4);
  EXPECT_EQ(scan->calls, (std::vector<std::string>{"RelocateModel", "LoadPage BK01_02"}));
}

TEST_F(ArLayerTest, WithoutAScanScreenFoundAndLostOnlySwitchTheContent) {
  StartLoader();
  Object* target = Loader()->Find("BK01/BK01_CHA02");
  AddContent(target);
  Step();
  See("BK01_CHA02", 3);
  EXPECT_EQ(ContentSwitches(target), (std::vector<bool>{true, true, true}));
  See("BK01_CHA02", 0);
  EXPECT_EQ(ContentSwitches(target), (std::vector<bool>{false, false, false}));
}

TEST_F(ArLayerTest, ADestroyedHandlerHearsNoMore) {
  StartLoader();
  Object* target = Loader()->Find("BK01/BK01_01");
  AddContent(target);
  ScanScreenDouble* scan = OpenScanScreen();
  Step();
  engine.Destroy(target->GetComponent<TrackableEventHandler>());
  Step();
  See("BK01_01", 3);
  EXPECT_TRUE(scan->calls.empty());
  EXPECT_EQ(ContentSwitches(target), (std::vector<bool>{false, false, false}));
}

// The loader in a scene of its own, loaded beside a stand-in start-up scene or alone.
class SplashTest : public ArLayerTest {
 protected:
  void RegisterScenes() {
    engine.scenes().Register("Splash", [](Scene& s) { s.CreateRoot("splash"); });
    engine.scenes().Register("Base", [this](Scene& s) {
      Object* cam = s.CreateRoot("arCam");
      Object* obj = s.CreateRoot("DynamicDataSetLoader");
      obj->SetActive(false);
      auto* l = obj->AddComponent<DynamicDataSetLoader>();
      l->arCam = cam;
      obj->SetActive(true);
      loader = l;
    });
  }
  bool Loaded(const char* name) { return engine.scenes().GetSceneByName(name) != nullptr; }
};

TEST_F(SplashTest, TheStartUpSceneIsUnloadedOnceTheTargetsAreLoaded) {
  RegisterScenes();
  engine.scenes().LoadScene("Splash");
  Step();
  ASSERT_TRUE(Loaded("Splash"));
  auto op = engine.scenes().LoadSceneAsync("Base", LoadSceneMode::Additive);
  for (int i = 0; i < 20 && !op->isDone(); ++i) Step();
  ASSERT_TRUE(op->isDone());
  Step(3);
  EXPECT_FALSE(Loaded("Splash"));
  EXPECT_TRUE(Loaded("Base"));
  // The target objects were made in the AR camera's scene, so they outlive "Splash".
  EXPECT_EQ(kit.GetTrackables().size(), 5u);
}

TEST_F(SplashTest, WithOnlyOneSceneNothingIsUnloaded) {
  RegisterScenes();
  engine.scenes().LoadScene("Base");
  Step(3);
  ASSERT_TRUE(Loaded("Base"));
  EXPECT_EQ(engine.scenes().sceneCount(), 1);
  EXPECT_EQ(Children(loader->object()).size(), 3u);
}

TEST_F(SplashTest, AFailedDataSetLeavesTheStartUpSceneLoaded) {
  WriteDatabase("not a list\n");
  RegisterScenes();
  engine.scenes().LoadScene("Splash");
  Step();
  auto op = engine.scenes().LoadSceneAsync("Base", LoadSceneMode::Additive);
  for (int i = 0; i < 20 && !op->isDone(); ++i) Step();
  Step(3);
  EXPECT_TRUE(Loaded("Splash"));
}

}  // namespace
}  // namespace arbook::test
