// Tracking on views of a moving camera rendered from the target pictures: a page is followed
// from frame to frame with its corners on the page, through blur, noise and a lighting change;
// a page leaving the view goes tracked, extended tracked, no pose; two pages are followed at
// once; a reset forgets every target and a page in view is then found anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/backends/opencv/target_feature_builder.h"
#include "platform/backends/opencv/target_pipeline.h"
#include "recognition/synthetic_views.h"

namespace arbook::testing {
namespace {

using opencv::TargetPipeline;
using opencv::TargetStatusMachine;

constexpr double kFrameSeconds = 1.0 / 30;

struct Book {
  std::vector<cv::Mat> pictures;
  std::shared_ptr<const opencv::ImageTargetRecognizer> recognizer;
};

const Book& FourPages() {
  static Book book = [] {
    Book b;
    std::vector<opencv::TargetFeatures> features;
    for (int i = 0; i < 4; ++i) {
      const std::string name = "BK02_0" + std::to_string(i + 1);
      b.pictures.push_back(MakeTargetPicture(300 + i, name));
      features.push_back(opencv::BuildTargetFeatures(b.pictures.back(), name, 0.2f));
    }
    b.recognizer = std::make_shared<opencv::ImageTargetRecognizer>(std::move(features));
    return b;
  }();
  return book;
}

double CornerError(const std::array<cv::Point2f, 4>& found, const std::array<cv::Point2f, 4>& truth) {
  double sum = 0;
  for (int i = 0; i < 4; ++i) sum += std::hypot(found[i].x - truth[i].x, found[i].y - truth[i].y);
  return sum / 4 / std::hypot(truth[2].x - truth[0].x, truth[2].y - truth[0].y);
}

// The camera's motion at frame f: a drift, a slow turn about the frame's centre and a zoom.
cv::Matx33d Motion(int f, cv::Point2d velocity, double turnPerFrame, double zoomPerFrame) {
  const double a = turnPerFrame * f, s = 1 + zoomPerFrame * f;
  const cv::Matx33d toCentre(1, 0, -320, 0, 1, -240, 0, 0, 1), back(1, 0, 320, 0, 1, 240, 0, 0, 1);
  const cv::Matx33d turn(s * std::cos(a), -s * std::sin(a), 0, s * std::sin(a), s * std::cos(a), 0, 0, 0, 1);
  const cv::Matx33d drift(1, 0, velocity.x * f, 0, 1, velocity.y * f, 0, 0, 1);
  return drift * back * turn * toCentre;
}

// A page placed by hand: its longer side `scale` of the frame's height, centred at `centre`,
// tilted about the vertical axis by `tilt` degrees.
cv::Matx33d PlacePage(const cv::Mat& picture, double scale, cv::Point2d centre, double tilt) {
  const double f = 576, w = picture.cols, h = picture.rows;
  const double t = tilt * CV_PI / 180;
  const double distance = f * std::max(w, h) / (scale * 480);
  const cv::Matx33d K(f, 0, centre.x, 0, f, centre.y, 0, 0, 1);
  const cv::Matx33d Rt(std::cos(t), 0, 0, 0, 1, 0, -std::sin(t), 0, distance);
  const cv::Matx33d T(1, 0, -w / 2, 0, 1, -h / 2, 0, 0, 1);
  return K * Rt * T;
}

// Statuses with repeats dropped.
std::vector<int> Changes(const std::vector<int>& statuses) {
  std::vector<int> out;
  for (int s : statuses)
    if (out.empty() || out.back() != s) out.push_back(s);
  return out;
}

TEST(TargetTracking, AMovingPageIsFollowedWithItsCornersOnThePage) {
  const Book& book = FourPages();
  ViewMaker maker(21);
  ViewOptions options;
  options.maxBlurSigma = 1.0;
  options.maxNoiseSigma = 6;
  const cv::Mat background = maker.Clutter();
  TargetPipeline pipeline(book.recognizer);
  const cv::Matx33d start = PlacePage(book.pictures[2], 0.6, {280, 250}, 35);
  std::vector<int> statuses;
  int followed = 0;
  double worst = 0;
  for (int f = 0; f < 120; ++f) {
    // The light dims by a third over the run.
    const double brightness = 1.0 - 0.33 * f / 119.0;
    const cv::Matx33d placement = Motion(f, {0.6, -0.3}, 0.002, 0.001) * start;
    SceneView view = maker.RenderScene(background, {{&book.pictures[2], placement}}, brightness, options);
    pipeline.Process(view.grey, f * kFrameSeconds);
    const auto& state = pipeline.states()[2];
    statuses.push_back(state.status);
    if (state.status == TargetStatusMachine::kTracked) worst = std::max(worst, CornerError(state.corners, view.corners[0]));
    followed += pipeline.tracking() == 1;
    for (int other : {0, 1, 3}) EXPECT_EQ(pipeline.states()[other].status, TargetStatusMachine::kNoPose);
  }
  std::printf("followed by the tracker in %d of 120 frames; worst corner error %.2f %%\n", followed, 100 * worst);
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses[0], TargetStatusMachine::kTracked);
  EXPECT_EQ(Changes(statuses), std::vector<int>{TargetStatusMachine::kTracked});
  EXPECT_GE(followed, 115);
  EXPECT_LT(worst, 0.03);
}

TEST(TargetTracking, APageLeavingTheViewGoesTrackedExtendedNoPose) {
  const Book& book = FourPages();
  ViewMaker maker(22);
  ViewOptions options;
  options.maxBlurSigma = 0.8;
  options.maxNoiseSigma = 5;
  const cv::Mat background = maker.Clutter();
  TargetPipeline pipeline(book.recognizer);
  const cv::Matx33d start = PlacePage(book.pictures[0], 0.55, {320, 240}, 20);
  std::vector<int> statuses;
  for (int f = 0; f < 150; ++f) {
    // The camera turns away: the page slides out to the right within about two seconds.
    const cv::Matx33d shifted = Motion(std::max(0, f - 20), {8.0, 0}, 0, 0) * start;
    SceneView view = maker.RenderScene(background, {{&book.pictures[0], shifted}}, 1.0, options);
    pipeline.Process(view.grey, f * kFrameSeconds);
    statuses.push_back(pipeline.states()[0].status);
  }
  EXPECT_EQ(Changes(statuses), (std::vector<int>{TargetStatusMachine::kTracked, TargetStatusMachine::kExtendedTracked,
                                                TargetStatusMachine::kNoPose}));
}

TEST(TargetTracking, TwoPagesAreFollowedAtOnce) {
  const Book& book = FourPages();
  ViewMaker maker(23);
  ViewOptions options;
  options.maxBlurSigma = 0.8;
  options.maxNoiseSigma = 5;
  const cv::Mat background = maker.Clutter();
  TargetPipeline pipeline(book.recognizer);
  const cv::Matx33d left = PlacePage(book.pictures[1], 0.62, {170, 240}, 15);
  const cv::Matx33d right = PlacePage(book.pictures[3], 0.62, {470, 240}, -15);
  int both = 0;
  double worst = 0;
  for (int f = 0; f < 60; ++f) {
    const cv::Matx33d m = Motion(f, {0.3, 0.4}, -0.002, 0);
    SceneView view =
        maker.RenderScene(background, {{&book.pictures[1], m * left}, {&book.pictures[3], m * right}}, 1.0, options);
    pipeline.Process(view.grey, f * kFrameSeconds);
    const auto& a = pipeline.states()[1];
    const auto& b = pipeline.states()[3];
    if (f >= 8) {
      EXPECT_EQ(a.status, TargetStatusMachine::kTracked) << "frame " << f;
      EXPECT_EQ(b.status, TargetStatusMachine::kTracked) << "frame " << f;
      worst = std::max({worst, CornerError(a.corners, view.corners[0]), CornerError(b.corners, view.corners[1])});
    }
    both += pipeline.tracking() == 2;
  }
  EXPECT_GE(both, 50);
  EXPECT_LT(worst, 0.03);
}

TEST(TargetTracking, AResetForgetsEveryTargetAndAPageInViewIsFoundAnew) {
  const Book& book = FourPages();
  ViewMaker maker(24);
  const ViewOptions options;
  const cv::Mat background = maker.Clutter();
  TargetPipeline pipeline(book.recognizer);
  const cv::Matx33d placement = PlacePage(book.pictures[3], 0.6, {320, 240}, 10);
  double time = 0;
  auto frame = [&] {
    SceneView view = maker.RenderScene(background, {{&book.pictures[3], placement}}, 1.0, options);
    pipeline.Process(view.grey, time += kFrameSeconds);
  };
  for (int f = 0; f < 5; ++f) frame();
  ASSERT_EQ(pipeline.states()[3].status, TargetStatusMachine::kTracked);
  pipeline.Reset();
  EXPECT_EQ(pipeline.states()[3].status, TargetStatusMachine::kNoPose);
  EXPECT_EQ(pipeline.tracking(), 0);
  frame();
  EXPECT_EQ(pipeline.states()[3].status, TargetStatusMachine::kTracked);
}

}  // namespace
}  // namespace arbook::testing
