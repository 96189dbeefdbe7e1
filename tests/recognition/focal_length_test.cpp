// The focal length measured from a photo of a printed page: exact on a page's own homography
// at several tilts and focal lengths, close through the recognizer on a rendered photo, and
// refused for a page seen straight on.
#include <gtest/gtest.h>

#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/backends/opencv/image_target_recognizer.h"
#include "platform/backends/opencv/target_feature_builder.h"
#include "recognition/synthetic_views.h"
#include "targets/focal_length.h"

namespace arbook::testing {
namespace {

// A 600 x 800 picture printed 0.18 m wide, `distance` metres ahead, turned by `tilt` degrees
// about an axis at `axis` degrees, seen by a camera of focal length f (pixels) on a w x h frame.
cv::Matx33d PageHomography(double f, cv::Size frame, double tilt, double axis, double distance) {
  const double metre = 600 / 0.18;
  cv::Matx33d R;
  const double a = axis * CV_PI / 180;
  cv::Rodrigues(cv::Vec3d(std::cos(a), std::sin(a), 0) * (tilt * CV_PI / 180), R);
  const cv::Matx33d K(f, 0, frame.width / 2.0, 0, f, frame.height / 2.0, 0, 0, 1);
  const cv::Matx33d Rt(R(0, 0), R(0, 1), 0.01, R(1, 0), R(1, 1), -0.02, R(2, 0), R(2, 1), distance);
  const cv::Matx33d fromPicture(1 / metre, 0, -300 / metre, 0, 1 / metre, -400 / metre, 0, 0, 1);
  return K * Rt * fromPicture;
}

TEST(FocalLength, APageHomographyGivesTheFocalLengthDistanceAndTilt) {
  const struct {
    double f, tilt, axis;
    cv::Size frame;
  } cases[] = {{576, 30, 0, {640, 480}}, {576, 50, 70, {640, 480}}, {1000, 25, 135, {1280, 720}}, {900, 60, 200, {1280, 720}}};
  for (const auto& c : cases) {
    const auto m = targets::MeasureFocalLength(PageHomography(c.f, c.frame, c.tilt, c.axis, 0.45), c.frame, 600, 800, 0.18);
    ASSERT_TRUE(m) << c.f << " " << c.tilt;
    EXPECT_NEAR(m->focalPixels, c.f, 0.002 * c.f);
    EXPECT_NEAR(m->tiltDegrees, c.tilt, 0.5);
    EXPECT_NEAR(m->distance, std::hypot(0.45, std::hypot(0.01, 0.02)), 0.005);
  }
  EXPECT_FALSE(targets::MeasureFocalLength(PageHomography(576, {640, 480}, 0, 0, 0.45), {640, 480}, 600, 800, 0.18));
}

TEST(FocalLength, ARenderedPhotoOfAPrintedPageMeasuresWithinAFewPercent) {
  const cv::Mat picture = MakeTargetPicture(77, "BK02_03");
  opencv::ImageTargetRecognizer recognizer({opencv::BuildTargetFeatures(picture, "BK02_03", 0.18f)});
  const cv::Size frame(640, 480);
  const cv::Matx33d H = PageHomography(576, frame, 40, 20, 0.5);
  cv::Mat grey;
  cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
  cv::Mat view(frame, CV_8U, cv::Scalar(90));
  cv::warpPerspective(grey, view, cv::Mat(H), frame, cv::INTER_AREA, cv::BORDER_TRANSPARENT);
  const auto found = recognizer.Search(view);
  ASSERT_EQ(found.size(), 1u);
  const auto m = targets::MeasureFocalLength(found[0].homography, frame, picture.cols, picture.rows, 0.18);
  ASSERT_TRUE(m);
  EXPECT_NEAR(m->focalPixels, 576, 0.05 * 576);
  EXPECT_NEAR(m->distance, 0.5, 0.03);
}

}  // namespace
}  // namespace arbook::testing
