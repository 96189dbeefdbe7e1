// The demo camera video against the demo database, frame by frame as the camera gives them:
// each of the three pages on the table goes tracked, extended tracked, no pose as the camera
// passes over it (one sighting, one found event), through blur, noise and the dimmed light,
// and no other page is ever reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "platform/backends/opencv/camera_source_opener.h"
#include "platform/backends/opencv/opencv_data_set.h"
#include "platform/backends/opencv/target_pipeline.h"

namespace arbook::testing {
namespace {

TEST(DemoCameraVideo, EachPageIsTrackedThenExtendedThenLostOnce) {
  std::vector<ArTarget> list;
  std::vector<opencv::TargetFeatures> features;
  std::string error;
  ASSERT_TRUE(opencv::LoadTargetDatabase(std::string(ARBOOK_SHARE_DIR) + "/BA_Bramkin", list, features, error)) << error;
  std::vector<std::string> names;
  for (auto& f : features) names.push_back(f.name);
  opencv::TargetPipeline pipeline(std::make_shared<opencv::ImageTargetRecognizer>(std::move(features)));
  auto camera = opencv::OpenCameraSource(std::string(ARBOOK_DEMO_DIR) + "/camera/camera.mp4", error);
  ASSERT_TRUE(camera) << error;
  cv::VideoCapture probe(std::string(ARBOOK_DEMO_DIR) + "/camera/camera.mp4", cv::CAP_FFMPEG);
  const double seconds = probe.get(cv::CAP_PROP_FRAME_COUNT) / probe.get(cv::CAP_PROP_FPS);
  ASSERT_GT(seconds, 10);
  std::map<std::string, std::vector<int>> changes;  // per target: its statuses, repeats dropped
  std::uint64_t serial = 0;
  for (int frame = 0;; ++frame) {
    const double time = frame / 25.0;
    auto picture = camera->Latest(time);
    ASSERT_TRUE(picture);
    if (time >= seconds) break;  // the video's end (it would start again)
    if (picture->serial == serial) continue;
    serial = picture->serial;
    const cv::Mat rgb(picture->height, picture->width, CV_8UC3, const_cast<std::uint8_t*>(picture->rgb.data()));
    cv::Mat grey;
    cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
    pipeline.Process(grey, time);
    for (size_t t = 0; t < names.size(); ++t) {
      auto& seen = changes[names[t]];
      const int status = pipeline.states()[t].status;
      if (seen.empty() ? status != 0 : seen.back() != status) seen.push_back(status);
    }
  }
  const std::vector<int> sighting = {3, 4, 0};
  for (const char* page : {"BK01_01", "BK02_05", "BK03_CHA02"}) EXPECT_EQ(changes[page], sighting) << page;
  for (auto& [name, seen] : changes)
    if (name != "BK01_01" && name != "BK02_05" && name != "BK03_CHA02") {
      EXPECT_TRUE(seen.empty()) << name;
    }
}

// As the scan screen uses the camera: a page found starts its clip and the tracker rests until
// the clip ends (five seconds), then starts afresh. The camera keeps to the frame time while
// nobody reads it, so each page on the video starts one clip per sighting and none is found
// again from a picture of the past.
TEST(DemoCameraVideo, AFoundPagePlaysOncePerSightingWhileTheTrackerRestsDuringItsClip) {
  std::vector<ArTarget> list;
  std::vector<opencv::TargetFeatures> features;
  std::string error;
  ASSERT_TRUE(opencv::LoadTargetDatabase(std::string(ARBOOK_SHARE_DIR) + "/BA_Bramkin", list, features, error)) << error;
  std::vector<std::string> names;
  for (auto& f : features) names.push_back(f.name);
  opencv::TargetPipeline pipeline(std::make_shared<opencv::ImageTargetRecognizer>(std::move(features)));
  auto camera = opencv::OpenCameraSource(std::string(ARBOOK_DEMO_DIR) + "/camera/camera.mp4", error);
  ASSERT_TRUE(camera) << error;
  cv::VideoCapture probe(std::string(ARBOOK_DEMO_DIR) + "/camera/camera.mp4", cv::CAP_FFMPEG);
  const double seconds = probe.get(cv::CAP_PROP_FRAME_COUNT) / probe.get(cv::CAP_PROP_FPS);
  constexpr double kClip = 5.0;
  std::vector<std::string> plays;
  double restUntil = -1;
  std::uint64_t serial = 0;
  for (int frame = 0;; ++frame) {
    const double time = frame / 30.0;  // the engine's frames, not the video's
    if (time >= seconds) break;
    if (time < restUntil) continue;  // nobody asks the camera
    auto picture = camera->Latest(time);
    ASSERT_TRUE(picture);
    if (picture->serial == serial) continue;
    serial = picture->serial;
    const cv::Mat rgb(picture->height, picture->width, CV_8UC3, const_cast<std::uint8_t*>(picture->rgb.data()));
    cv::Mat grey;
    cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
    pipeline.Process(grey, time);
    for (size_t t = 0; t < names.size(); ++t)
      if (pipeline.states()[t].status == 3) {
        plays.push_back(names[t]);
        restUntil = time + kClip;
        pipeline.Reset();
        break;
      }
  }
  EXPECT_EQ(plays, (std::vector<std::string>{"BK01_01", "BK02_05", "BK03_CHA02"}));
}

}  // namespace
}  // namespace arbook::testing
