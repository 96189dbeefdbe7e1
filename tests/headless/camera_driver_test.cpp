// The driver with a camera source: the real AR kit recognises a target in a folder of camera
// pictures and its status shows in the tree, the screenshot shows the camera picture behind
// the scene, the script's `target` command is refused, and a source that cannot be opened
// stops the run before the first frame. The source may come from the settings file or the
// environment too, the flag winning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "driver.h"
#include "hosts/common/host_platform.h"
#include "platform/backends/opencv/target_feature_builder.h"
#include "platform/backends/opencv/target_features.h"
#include "platform/engine/object.h"
#include "platform/engine/service.h"
#include "platform/media/picture_codec.h"
#include "platform/render/camera.h"
#include "platform/services/ar_kit.h"
#include "platform/services/trackable.h"
#include "recognition/synthetic_views.h"
#include "script_runner.h"
#include "tracker_on.h"

namespace arbook::headless {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder with an assets tree (target list and feature file) and a camera
// folder of pictures. Run then drives the whole program against them through RunDriver.
class CameraDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("arbook-camera-driver-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "Books");
    fs::create_directories(dir / "camera");
    InstallLibraryBackends();
    // Two targets; the camera shows the second, tilted, over clutter, in three noisy pictures.
    std::vector<opencv::TargetFeatures> features;
    // The pictures stay in this vector because RenderScene below is given a pointer into it. That
    // pointer is taken only after both are added, so growth cannot move them.
    std::vector<cv::Mat> pictures;
    for (int i = 0; i < 2; ++i) {
      const std::string name = "BK01_0" + std::to_string(i + 1);
      pictures.push_back(testing::MakeTargetPicture(700 + i, name));
      features.push_back(opencv::BuildTargetFeatures(pictures.back(), name, 0.21f));
    }
    // The names and the width 0.21 have to agree with those given to BuildTargetFeatures above.
    std::ofstream(dir / "assets" / "Books" / "targets.txt") << "BK01_01 0.21 0.28\nBK01_02 0.21 0.28\n";
    std::string error;
    ASSERT_TRUE(opencv::WriteFeatureFile((dir / "assets" / "Books" / opencv::kFeatureFileName).string(), features, error));
    testing::ViewMaker maker(5);
    const cv::Mat background = maker.Clutter();
    // The distance makes 800 units of picture height fill 0.7 of the 480 pixel rows: f x 800 /
    // distance = 336 pixels. The tilt t is in radians, about 23 degrees.
    const double f = 576, t = 0.4, distance = f * 800 / (0.7 * 480);
    // Read from right to left: the picture point (300, 400) moves to the origin, the plane turns
    // about its vertical axis and is pushed away by `distance`, and the camera matrix projects it.
    // That point therefore lands on the image centre, (320, 240).
    const cv::Matx33d placement = cv::Matx33d(f, 0, 320, 0, f, 240, 0, 0, 1) *
                                  cv::Matx33d(std::cos(t), 0, 0, 0, 1, 0, -std::sin(t), 0, distance) *
                                  cv::Matx33d(1, 0, -300, 0, 1, -400, 0, 0, 1);
    testing::ViewOptions options;
    options.maxNoiseSigma = 3;
    options.maxBlurSigma = 0.5;
    for (int i = 0; i < 3; ++i) {
      testing::SceneView view = maker.RenderScene(background, {{&pictures[1], placement}}, 1.0, options);
      cv::imwrite((dir / "camera" / ("frame" + std::to_string(i) + ".png")).string(), view.grey);
      // Kept for the screenshot test, which takes its shot after a single frame and so compares
      // with picture 0.
      if (i == 0) firstPicture = view.grey;
    }
  }
  void TearDown() override { fs::remove_all(dir); }

  AppEntry App() {
    AppEntry app;
    app.registerApp = [](Engine& e) {
      e.scenes().Register("Stand", [](Scene& s) {
        Object* cam = s.CreateRoot("arCam");
        cam->AddComponent<Camera>();
        cam->AddComponent<TrackerOn>();
      });
    };
    app.startApp = [](Engine& e) { e.scenes().LoadScene("Stand"); };
    return app;
  }
  // Both streams are emptied first, so a test that runs several times checks the output of the
  // latest run alone. The lookup reads `env`, which keeps its entries from one run to the next.
  int Run(std::vector<std::string> args, const std::string& script) {
    DriverOptions o;
    std::string error;
    EXPECT_TRUE(ParseDriverOptions(args, o, error)) << error;
    std::istringstream in(script);
    out.str("");
    err.str("");
    return RunDriver(o, App(), {in, out, err}, [this](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    });
  }
  // 64x48 has the same 4:3 shape as the 640x480 camera pictures, so the picture can fill the
  // screen without bars or cropping.
  std::vector<std::string> Args() {
    return {"--data", (dir / "data").string(), "--assets", (dir / "assets").string(), "--screen", "64x48"};
  }
  std::vector<std::string> Args(const std::string& camera) {
    std::vector<std::string> args = Args();
    args.insert(args.end(), {"--camera", camera});
    return args;
  }

  fs::path dir;
  cv::Mat firstPicture;
  std::ostringstream out, err;
  std::map<std::string, std::string> env;
};

TEST_F(CameraDriverTest, TheRealKitRecognisesATargetInTheCameraPictures) {
  const std::string shot = (dir / "shot.png").string();
  // The screenshot precedes the wait so that it still shows the first picture. The last line
  // checks that the target out of view was not reported as well.
  const std::string script =
      "frames 1\n"
      "screenshot \"" + shot + "\"\n"
      "until /BK01_02 value 3 60\n"
      "expect /BK01_01 value 0\n";
  ASSERT_EQ(Run(Args((dir / "camera").string() + "@10"), script), kExitOk) << err.str();
  // The screenshot shows the first camera picture, scaled from 640x480 to 64x48.
  std::ifstream file(shot, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::optional<Picture> picture = DecodePng(bytes);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, 64);
  cv::Mat small;
  cv::resize(firstPicture, small, {64, 48}, 0, 0, cv::INTER_AREA);
  double difference = 0;
  // Row 0 of a decoded Picture is the bottom one and row 0 of an OpenCV matrix the top one, hence
  // 47 - y. The camera picture is grey, so comparing green alone is enough.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      difference += std::abs(int(picture->pixels[size_t(47 - y) * 64 + x].g) - int(small.at<std::uint8_t>(y, x)));
  // The mean difference per pixel, out of 255, leaves room for the renderer scaling the picture
  // differently from INTER_AREA.
  EXPECT_LT(difference / (64 * 48), 20);
}

TEST_F(CameraDriverTest, TheScriptCannotSetStatusesOfTheRealKit) {
  // The exit code is the one for a failed script, not a bad one: the line parses, and the refusal
  // comes when it runs.
  EXPECT_EQ(Run(Args((dir / "camera").string()), "frames 2\ntarget BK01_01 3\n"), kExitFailed);
  EXPECT_NE(err.str().find("the AR kit runs on the camera"), std::string::npos) << err.str();
}

// Three runs add one source at a time, each meant to override the one before.
TEST_F(CameraDriverTest, TheSettingsFileAndTheEnvironmentNameTheCameraUnderTheFlag) {
  const std::string settings = (dir / "settings.toml").string();
  std::ofstream(settings) << "camera = \"" << (dir / "camera").string() << "@10\"\n";
  std::vector<std::string> args = Args();
  args.insert(args.end(), {"--settings", settings});
  const std::string recognised = "until /BK01_02 value 3 60\n";
  EXPECT_EQ(Run(args, recognised), kExitOk) << err.str();

  // A folder that does not exist makes the override visible: the settings file still names a good
  // camera, so only the environment can make this run fail.
  env["ARBOOK_CAMERA"] = (dir / "nothing-here").string();
  EXPECT_EQ(Run(args, recognised), kExitBadScript);
  // The text has "camera:" without dashes, unlike the message when the flag is at fault.
  EXPECT_NE(err.str().find("arbook-headless: camera: no camera source"), std::string::npos) << err.str();

  args.insert(args.end(), {"--camera", (dir / "camera").string() + "@10"});
  // The bad environment entry is still set, so success shows that the flag replaced it.
  EXPECT_EQ(Run(args, recognised), kExitOk) << err.str();
}

TEST_F(CameraDriverTest, ACameraSourceThatCannotBeOpenedStopsTheRun) {
  EXPECT_EQ(Run(Args((dir / "nothing-here").string()), "frames 1\n"), kExitBadScript);
  EXPECT_NE(err.str().find("--camera: no camera source"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace arbook::headless
