// Camera sources by setting: a folder of pictures played in name order at its rate and again
// from the start, a real video file decoded by frame time and looped, and sources that name
// nothing usable refused with a message. (Opening a missing video device is left out: the
// library's device probe leaks memory the sanitizer reports.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "platform/backends/opencv/camera_source_opener.h"

namespace arbook::testing {
namespace {

namespace fs = std::filesystem;

class CameraSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("arbook-camera-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "pictures");
  }
  void TearDown() override { fs::remove_all(dir); }

  // A picture whose every pixel has red channel `level`.
  static cv::Mat Flat(int level, int w = 64, int h = 48) { return cv::Mat(h, w, CV_8UC3, cv::Scalar(0, 0, level)); }
  static int Red(const CameraPicture& p) { return p.rgb.at(0); }
  fs::path dir;
};

TEST_F(CameraSourceTest, AFolderPlaysItsPicturesInNameOrderAtItsRateAndLoops) {
  cv::imwrite((dir / "pictures" / "b.png").string(), Flat(100));
  cv::imwrite((dir / "pictures" / "a.png").string(), Flat(50));
  cv::imwrite((dir / "pictures" / "c.jpg").string(), Flat(150, 128, 96));  // another size: scaled
  std::ofstream(dir / "pictures" / "notes.txt") << "not a picture";
  std::string error;
  auto camera = opencv::OpenCameraSource((dir / "pictures").string() + "@2", error);
  ASSERT_TRUE(camera) << error;
  EXPECT_EQ(camera->width(), 64);
  EXPECT_EQ(camera->height(), 48);
  // Two pictures a second: a, a, b, b, c, c, a ...
  const double times[] = {0.0, 0.4, 0.5, 0.9, 1.0, 1.4, 1.5};
  const int reds[] = {50, 50, 100, 100, 150, 150, 50};
  std::uint64_t serial = 0;
  for (int i = 0; i < 7; ++i) {
    auto picture = camera->Latest(times[i]);
    ASSERT_TRUE(picture);
    EXPECT_NEAR(Red(*picture), reds[i], 3) << "at " << times[i];
    EXPECT_EQ(picture->width, 64);
    EXPECT_EQ(picture->rgb.size(), 64u * 48 * 3);
    // A new picture comes with a new serial, the same one with the same.
    if (i > 0 && reds[i] == reds[i - 1]) {
      EXPECT_EQ(picture->serial, serial);
    }
    if (i > 0 && reds[i] != reds[i - 1]) {
      EXPECT_GT(picture->serial, serial);
    }
    serial = picture->serial;
  }
}

TEST_F(CameraSourceTest, AVideoFileIsDecodedByFrameTimeAndLoops) {
  const std::string path = (dir / "camera.avi").string();
  {
    cv::VideoWriter writer(path, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10, {64, 48});
    ASSERT_TRUE(writer.isOpened());
    for (int i = 0; i < 10; ++i) writer.write(Flat(20 + 20 * i));
  }
  std::string error;
  auto camera = opencv::OpenCameraSource(path, error);
  ASSERT_TRUE(camera) << error;
  EXPECT_EQ(camera->width(), 64);
  EXPECT_NEAR(Red(*camera->Latest(0.0)), 20, 4);
  EXPECT_NEAR(Red(*camera->Latest(0.35)), 80, 4);  // the fourth picture at ten a second
  EXPECT_NEAR(Red(*camera->Latest(0.55)), 120, 4);
  EXPECT_NEAR(Red(*camera->Latest(0.95)), 200, 4);
  // Past the end it plays from the start again.
  EXPECT_NEAR(Red(*camera->Latest(1.05)), 20, 4);
}

// A camera shows what is before it now: a video file asked again after a long pause (the
// tracker stopped while a page played) gives the picture of that moment, not the one after
// the last it gave, also past its end and when asked for times in any order.
TEST_F(CameraSourceTest, AVideoFileShowsThePictureOfTheFrameTimeHoweverLongItWasNotAsked) {
  const std::string path = (dir / "long.avi").string();
  constexpr int kPictures = 100;  // ten seconds at ten a second
  {
    cv::VideoWriter writer(path, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10, {64, 48});
    ASSERT_TRUE(writer.isOpened());
    for (int i = 0; i < kPictures; ++i) writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar(0, 20 + 20 * (i / 10), 20 + 20 * (i % 10))));
  }
  std::string error;
  auto camera = opencv::OpenCameraSource(path, error);
  ASSERT_TRUE(camera) << error;
  auto pictureAt = [&](double time) {
    auto p = camera->Latest(time);
    return p ? (p->rgb.at(1) - 20 + 10) / 20 * 10 + (p->rgb.at(0) - 20 + 10) / 20 : -1;
  };
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(pictureAt(i * 0.1), i);
  const struct {
    double time;
    int picture;
  } asks[] = {{5.05, 50}, {5.35, 53}, {9.95, 99}, {12.3, 23}, {31.0, 10}, {4.0, 40}, {4.2, 42}};
  for (const auto& ask : asks) EXPECT_EQ(pictureAt(ask.time), ask.picture) << "at " << ask.time;
}

TEST_F(CameraSourceTest, SourcesThatNameNothingUsableAreRefused) {
  std::ofstream(dir / "broken.mp4") << "not a video";
  std::ofstream(dir / "pictures" / "x.png") << "not a png";
  const std::string sources[] = {(dir / "missing").string(), (dir / "broken.mp4").string(),
                                 (dir / "pictures").string(), (dir / "pictures").string() + "@0"};
  for (const std::string& s : sources) {
    std::string error;
    EXPECT_FALSE(opencv::OpenCameraSource(s, error)) << s;
    EXPECT_FALSE(error.empty()) << s;
  }
}

}  // namespace
}  // namespace arbook::testing
