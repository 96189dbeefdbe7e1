// The OpenCV AR kit behind the AR kit interface, on pictures of the sim camera: a database
// folder that is missing, damaged or disagrees with itself fails the load; a page in view is
// found once, posed so that its outline projects onto the page in the picture, and goes
// extended tracked and then no pose when it leaves; nothing is reported while the tracker is
// stopped, stopping resets silently, and after a restart the page is found anew.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <opencv2/imgproc.hpp>

#include "common/engine_fixture.h"
#include "platform/backends/opencv/opencv_ar_kit.h"
#include "platform/backends/opencv/target_feature_builder.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/render/camera.h"
#include "platform/services/application.h"
#include "platform/services/settings.h"
#include "platform/services/trackable.h"
#include "recognition/synthetic_views.h"

namespace arbook::testing {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::pair<int, int>>;

// Owns the status handler the test registers.
class Listener : public Component {
 public:
  const char* Kind() const override { return "Listener"; }
};

struct Pages {
  std::vector<cv::Mat> pictures;
  std::vector<opencv::TargetFeatures> features;
};

const Pages& ThreePages() {
  static Pages pages = [] {
    Pages p;
    for (int i = 0; i < 3; ++i) {
      const std::string name = "BK01_0" + std::to_string(i + 1);
      p.pictures.push_back(MakeTargetPicture(500 + i, name));
      p.features.push_back(opencv::BuildTargetFeatures(p.pictures.back(), name, 0.21f));
    }
    return p;
  }();
  return pages;
}

class OpenCvArKitTest : public EngineFixture {
 protected:
  void SetUp() override {
    assets = fs::temp_directory_path() / ("arbook-kit-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(assets);
    fs::create_directories(assets / "BA_Bramkin");
    WriteDatabase("BK01_01 0.21 0.28\nBK01_02 0.21 0.28\nBK01_03 0.21 0.28\n", ThreePages().features);
    previousAssets = Application::environment().assetsPath;
    Application::environment().assetsPath = assets.string();
    previousIntrinsics = Settings::Current().cameraIntrinsics;
    Settings::Current().cameraIntrinsics = CameraIntrinsics::FromFrameSize(640, 480);
    engine.AddHook(FramePhase::PollDevices, &kit);
    arCam = engine.CreateObject("ARCamera");
    arCam->transform().SetLocalPosition({0.3f, 1.2f, -0.4f});
    arCam->transform().SetLocalRotation(Quaternion::Euler(10, 25, 0));
    camera = arCam->AddComponent<Camera>();
    camera->SetIntrinsics(CameraIntrinsics::FromFrameSize(640, 480));
    camera->SetScreenSize(640, 480);
    kit.SetDelayedInitialization(false);
    kit.EnableCamera(*arCam);
    kit.Init();
  }
  void TearDown() override {
    engine.RemoveHook(FramePhase::PollDevices, &kit);
    Application::environment().assetsPath = previousAssets;
    Settings::Current().cameraIntrinsics = previousIntrinsics;
    fs::remove_all(assets);
  }

  void WriteDatabase(const std::string& list, const std::vector<opencv::TargetFeatures>& features) {
    std::ofstream(assets / "BA_Bramkin" / "targets.txt") << list;
    std::string error;
    ASSERT_TRUE(opencv::WriteFeatureFile((assets / "BA_Bramkin" / opencv::kFeatureFileName).string(), features, error));
  }

  bool LoadAndActivate() {
    ObjectTracker* tracker = kit.GetObjectTracker();
    auto set = tracker->CreateDataSet();
    if (!set->Load("BA_Bramkin")) return false;
    return tracker->ActivateDataSet(set);
  }

  Trackable* Target(const std::string& name) {
    for (Trackable* t : kit.GetTrackables())
      if (t->targetName() == name) return t;
    return nullptr;
  }

  // The camera sees the page `page` placed by `placement` (none: the background alone), in a
  // fresh picture with its own noise.
  SceneView Show(int page, const cv::Matx33d& placement) {
    std::vector<Placed> placed;
    if (page >= 0) placed.push_back({&ThreePages().pictures[page], placement});
    ViewOptions options;
    options.maxBlurSigma = 0.8;
    options.maxNoiseSigma = 4;
    SceneView view = maker.RenderScene(background, placed, 1.0, options);
    auto picture = std::make_shared<CameraPicture>();
    picture->width = view.grey.cols;
    picture->height = view.grey.rows;
    cv::Mat rgb;
    cv::cvtColor(view.grey, rgb, cv::COLOR_GRAY2RGB);
    picture->rgb.assign(rgb.data, rgb.data + rgb.total() * 3);
    SimServices().camera.SetPicture(picture);
    return view;
  }

  // Frames with a fresh picture each until `done` holds, for at most `seconds` of wall time
  // (recognition runs on its own thread, slowly under the sanitizers).
  template <typename Done>
  bool StepUntil(int page, const cv::Matx33d& placement, Done done, double seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Show(page, placement);
      Step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return false;
  }

  void Record(Trackable* t) {
    recorder = engine.CreateObject("recorder");
    auto* owner = recorder->AddComponent<Listener>();
    t->RegisterStatusHandler(owner, [this](TrackableStatus a, TrackableStatus b) {
      calls.push_back({static_cast<int>(a), static_cast<int>(b)});
    });
  }

  fs::path assets;
  std::string previousAssets;
  CameraIntrinsics previousIntrinsics;
  opencv::OpenCvArKit kit;
  Object* arCam = nullptr;
  Object* recorder = nullptr;
  Camera* camera = nullptr;
  ViewMaker maker{31};
  cv::Mat background = maker.Clutter();
  Calls calls;
  const cv::Matx33d placement = [] {
    // The page tilted by 25 degrees, filling about two thirds of the frame's height.
    const double f = 576, w = 600, h = 800, t = 25 * CV_PI / 180, distance = f * 800 / (0.65 * 480);
    const cv::Matx33d K(f, 0, 330, 0, f, 235, 0, 0, 1);
    const cv::Matx33d Rt(std::cos(t), 0, 0, 0, 1, 0, -std::sin(t), 0, distance);
    return K * Rt * cv::Matx33d(1, 0, -w / 2, 0, 1, -h / 2, 0, 0, 1);
  }();
};

struct BadDatabase {
  const char* what;
  std::function<void(const fs::path& folder)> spoil;
};

TEST_F(OpenCvArKitTest, ADatabaseThatIsMissingDamagedOrInconsistentFailsTheLoad) {
  const BadDatabase cases[] = {
      {"no feature file", [](const fs::path& d) { fs::remove(d / opencv::kFeatureFileName); }},
      {"no target list", [](const fs::path& d) { fs::remove(d / "targets.txt"); }},
      {"a foreign feature file", [](const fs::path& d) { std::ofstream(d / opencv::kFeatureFileName) << "GIF89a....."; }},
      {"a feature file cut short",
       [](const fs::path& d) { fs::resize_file(d / opencv::kFeatureFileName, fs::file_size(d / opencv::kFeatureFileName) / 2); }},
      {"lists that disagree", [](const fs::path& d) { std::ofstream(d / "targets.txt") << "BK01_01 0.21 0.28\nBK09_09 0.2 0.2\nBK01_03 0.21 0.28\n"; }},
      {"a malformed target list", [](const fs::path& d) { std::ofstream(d / "targets.txt") << "BK01_01 wide\n"; }},
  };
  for (const BadDatabase& c : cases) {
    WriteDatabase("BK01_01 0.21 0.28\nBK01_02 0.21 0.28\nBK01_03 0.21 0.28\n", ThreePages().features);
    c.spoil(assets / "BA_Bramkin");
    auto set = kit.GetObjectTracker()->CreateDataSet();
    EXPECT_FALSE(set->Load("BA_Bramkin")) << c.what;
    EXPECT_FALSE(kit.GetObjectTracker()->ActivateDataSet(set)) << c.what;
    EXPECT_TRUE(kit.GetTrackables().empty()) << c.what;
  }
  EXPECT_FALSE(kit.GetObjectTracker()->CreateDataSet()->Load("../BA_Bramkin"));
}

TEST_F(OpenCvArKitTest, APageIsFoundOncePosedOnThePageAndLostWhenItLeaves) {
  ASSERT_TRUE(LoadAndActivate());
  ASSERT_EQ(kit.GetTrackables().size(), 3u);
  Trackable* page = Target("BK01_02");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->object()->name, "New Game Object");
  Record(page);
  ASSERT_TRUE(kit.GetObjectTracker()->Start());
  ASSERT_TRUE(StepUntil(1, placement, [&] { return page->status() == TrackableStatus::Tracked; }));
  // A second of frames of the page in view: no further report.
  for (int f = 0; f < 60; ++f) {
    Show(1, placement);
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  EXPECT_EQ(calls, (Calls{{0, 3}}));
  EXPECT_EQ(page->status(), TrackableStatus::Tracked);
  // The page's corners in the target's space (x right, z up, one unit a printed width) land
  // on the page's corners in the camera picture.
  const SceneView view = Show(1, placement);
  const float halfHeight = 0.5f * 0.28f / 0.21f;
  const Vector3 local[4] = {{-0.5f, 0, halfHeight}, {0.5f, 0, halfHeight}, {0.5f, 0, -halfHeight}, {-0.5f, 0, -halfHeight}};
  const double diagonal = std::hypot(view.corners[0][2].x - view.corners[0][0].x, view.corners[0][2].y - view.corners[0][0].y);
  for (int i = 0; i < 4; ++i) {
    const Vector3 screen = camera->WorldToScreenPoint(page->object()->transform().TransformPoint(local[i]));
    const cv::Point2f truth = view.corners[0][i];
    EXPECT_LT(std::hypot(screen.x - truth.x, (480 - screen.y) - truth.y), 0.03 * diagonal) << "corner " << i;
    EXPECT_GT(screen.z, 0);
  }
  // The page leaves: extended tracked for a while, then no pose.
  ASSERT_TRUE(StepUntil(-1, placement, [&] { return page->status() == TrackableStatus::NoPose; }));
  EXPECT_EQ(calls, (Calls{{0, 3}, {3, 4}, {4, 0}}));
  for (Trackable* t : kit.GetTrackables()) {
    if (t != page) {
      EXPECT_EQ(t->status(), TrackableStatus::NoPose);
    }
  }
}

TEST_F(OpenCvArKitTest, OnlyARunningTrackerReportsAndStoppingResetsSilently) {
  ASSERT_TRUE(LoadAndActivate());
  Trackable* page = Target("BK01_03");
  ASSERT_TRUE(page);
  Record(page);
  // Stopped: half a second of the page in view finds nothing.
  EXPECT_FALSE(StepUntil(2, placement, [&] { return !calls.empty(); }, 0.5));
  EXPECT_EQ(page->status(), TrackableStatus::NoPose);
  kit.GetObjectTracker()->Start();
  ASSERT_TRUE(StepUntil(2, placement, [&] { return page->status() == TrackableStatus::Tracked; }));
  kit.GetObjectTracker()->Stop();
  EXPECT_FALSE(kit.GetObjectTracker()->IsActive());
  EXPECT_EQ(page->status(), TrackableStatus::NoPose);
  EXPECT_FALSE(StepUntil(2, placement, [&] { return calls.size() > 1; }, 0.5));
  EXPECT_EQ(calls, (Calls{{0, 3}}));
  // After a restart the page still in view is a new sighting.
  kit.GetObjectTracker()->Start();
  ASSERT_TRUE(StepUntil(2, placement, [&] { return calls.size() == 2; }));
  EXPECT_EQ(calls, (Calls{{0, 3}, {0, 3}}));
}

}  // namespace
}  // namespace arbook::testing
