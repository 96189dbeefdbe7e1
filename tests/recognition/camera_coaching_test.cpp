// Camera coaching on pictures of the demo book: a dark frame, a blurred page, a small page and
// an empty table each call for their own hint from what the recognizer's worker measures, and
// in the headless driver with the real AR kit on a camera folder of such pictures the scan
// view shows that hint's line within the delay, and the line goes when the page is then
// recognised.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/backends/opencv/opencv_data_set.h"
#include "platform/backends/opencv/recognition_worker.h"
#include "scan/camera_coaching.h"

namespace arbook::testing {
namespace {

namespace fs = std::filesystem;
using Hint = CameraCoaching::Hint;

enum class Scene { Dark, Blurred, Small, Empty, Page };

// A plain table, as the demo camera video's: warm, soft grain, nothing to match.
cv::Mat Table() {
  cv::Mat table(480, 640, CV_8UC3, cv::Scalar(70, 105, 140));
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 0; i < 40; ++i) {
    const int y = int(u(rng) * 480);
    cv::line(table, {0, y}, {640, y + int(u(rng) * 30 - 15)}, cv::Scalar(60 + 20 * u(rng), 95 + 20 * u(rng), 130 + 20 * u(rng)),
             int(4 + 8 * u(rng)));
  }
  cv::GaussianBlur(table, table, {0, 0}, 7);
  return table;
}

// The page lying on the table, `width` pixels across, slightly turned.
cv::Mat PageOnTable(const cv::Mat& page, double width) {
  cv::Mat frame = Table();
  const double s = width / page.cols;
  const cv::Matx23d m(s * std::cos(0.1), -s * std::sin(0.1), 320 - width / 2, s * std::sin(0.1), s * std::cos(0.1),
                      240 - s * page.rows / 2);
  cv::warpAffine(page, frame, m, frame.size(), cv::INTER_AREA, cv::BORDER_TRANSPARENT);
  return frame;
}

cv::Mat Picture(Scene scene, const cv::Mat& page) {
  switch (scene) {
    case Scene::Dark: {
      cv::Mat frame = PageOnTable(page, 300);
      frame.convertTo(frame, -1, 0.03);
      return frame;
    }
    case Scene::Blurred: {
      cv::Mat frame = PageOnTable(page, 320);
      cv::Mat streak = cv::Mat::zeros(41, 41, CV_32F);
      cv::line(streak, {0, 14}, {40, 26}, 1.0, 1, cv::LINE_AA);
      streak /= cv::sum(streak)[0];
      cv::filter2D(frame, frame, -1, streak);
      return frame;
    }
    case Scene::Small: return PageOnTable(page, 22);
    case Scene::Empty: return Table();
    case Scene::Page: return PageOnTable(page, 300);
  }
  return {};
}

class CameraCoachingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("arbook-coaching-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    page = cv::imread(std::string(ARBOOK_DEMO_DIR) + "/targets/pictures/BK02_05.png", cv::IMREAD_COLOR);
    ASSERT_FALSE(page.empty());
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  cv::Mat page;
};

struct Case {
  Scene scene;
  Hint hint;
  const char* line;  // the English line
};
const Case kCases[] = {
    {Scene::Dark, Hint::TooDark, "it is too dark: turn on a light"},
    {Scene::Blurred, Hint::TooBlurred, "hold the book still"},
    {Scene::Small, Hint::TooSmall, "bring the page closer"},
    {Scene::Empty, Hint::NothingPageLike, "show a page of the book to the camera"},
};

TEST_F(CameraCoachingTest, EachPictureCallsForItsHintFromWhatTheWorkerMeasures) {
  std::vector<ArTarget> list;
  std::vector<opencv::TargetFeatures> features;
  std::string error;
  ASSERT_TRUE(opencv::LoadTargetDatabase(std::string(ARBOOK_SHARE_DIR) + "/BA_Bramkin", list, features, error)) << error;
  const opencv::ImageTargetRecognizer recognizer(std::move(features));
  for (const Case& c : kCases) {
    cv::Mat grey;
    cv::cvtColor(Picture(c.scene, page), grey, cv::COLOR_BGR2GRAY);
    EXPECT_TRUE(recognizer.Search(grey).empty()) << c.line;
    const CameraViewMeasure m = opencv::MeasureView(grey, recognizer.lastSight());
    std::printf("%-40s brightness %.0f contrast %.1f sharpness %.2f spread %.2f candidate %d size %.2f tilt %.0f\n",
                c.line, m.brightness, m.contrast, m.sharpness, m.keypointSpread, m.candidate, m.candidateSize,
                m.candidateTilt);
    EXPECT_EQ(CameraCoaching::Choose(m), c.hint) << c.line;
  }
  // The page in plain view is recognised, and a measure of nothing calls for no hint.
  cv::Mat grey;
  cv::cvtColor(Picture(Scene::Page, page), grey, cv::COLOR_BGR2GRAY);
  EXPECT_FALSE(recognizer.Search(grey).empty());
  const CameraViewMeasure sharp = opencv::MeasureView(grey, recognizer.lastSight());
  std::printf("the page in plain view: sharpness %.2f\n", sharp.sharpness);
  EXPECT_GT(sharp.sharpness, 0.4f);
  EXPECT_EQ(CameraCoaching::Choose(CameraViewMeasure{}), Hint::None);
}

// The scan view on a camera folder: eight seconds of the scene, then four of the page, again
// and again. The line shows within the delay (three seconds) and goes when the page is
// recognised and its clip starts.
TEST_F(CameraCoachingTest, TheScanViewShowsEachLineInTheDriverAndDropsItWhenThePageIsRecognised) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const fs::path folder = dir / ("camera" + std::to_string(int(c.scene)));
    fs::create_directories(folder);
    const cv::Mat scene = Picture(c.scene, page), shown = Picture(Scene::Page, page);
    for (int i = 0; i < 24; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "%03d.jpg", i);
      ASSERT_TRUE(cv::imwrite((folder / name).string(), i < 16 ? scene : shown));
    }
    const fs::path script = dir / ("coaching" + std::to_string(int(c.scene)) + ".txt");
    std::ofstream(script) << "# server\n"
                          << "# args: --camera " << folder.string() << "@2\n"
                          << "until /Data exists 60\n"
                             "until /SplashManager missing 5\n"
                             "select //langDrop 0\n"
                             "frames 2\n"
                             "tap //btn_Scan\n"
                             "until //ScanUI exists\n"
                             "until //InfoUI exists\n"
                             "tap //InfoUI//btn_Back\n"
                             "until //InfoUI missing\n"
                             "expect //noLo_CoachingLine inactive\n"
                             "until //noLo_CoachingLine active 5\n"
                          << "expect //noLo_CoachingLine text " << c.line << "\n"
                          << "until //ScanUI/playCell active 12\n"
                             "expect //noLo_CoachingLine inactive\n";
    const std::string command = std::string(ARBOOK_RUN_SCENARIO) + " " + ARBOOK_HEADLESS_BIN + " " + script.string() +
                                " " + ARBOOK_SERVER_BIN + " " + ARBOOK_DEMO_DIR + " > " + (dir / "out.txt").string() +
                                " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(dir / "out.txt");
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << output;
  }
}

}  // namespace
}  // namespace arbook::testing
