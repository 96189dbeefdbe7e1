// Recognition on views rendered from the target pictures: the right target within three
// frames of a sighting, corners within 3 % of the target's diagonal, and nothing found in
// frames that show no target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "platform/backends/opencv/image_target_recognizer.h"
#include "platform/backends/opencv/target_feature_builder.h"
#include "recognition/synthetic_views.h"

namespace arbook::testing {
namespace {

using opencv::BuildTargetFeatures;
using opencv::ImageTargetRecognizer;
using opencv::TargetFeatures;

struct DataSet {
  std::vector<cv::Mat> pictures;
  std::unique_ptr<ImageTargetRecognizer> recognizer;
};

const DataSet& TenTargets() {
  static DataSet set = [] {
    DataSet s;
    std::vector<TargetFeatures> features;
    for (int i = 0; i < 10; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "BK01_%02d", i + 1);
      s.pictures.push_back(MakeTargetPicture(100 + i, name));
      features.push_back(BuildTargetFeatures(s.pictures.back(), name, 0.2f));
    }
    s.recognizer = std::make_unique<ImageTargetRecognizer>(std::move(features));
    return s;
  }();
  return set;
}

// The mean distance of the four corners from the true ones, over the target's diagonal.
double CornerError(const std::array<cv::Point2f, 4>& found, const std::array<cv::Point2f, 4>& truth) {
  double sum = 0;
  for (int i = 0; i < 4; ++i) sum += std::hypot(found[i].x - truth[i].x, found[i].y - truth[i].y);
  return sum / 4 / std::hypot(truth[2].x - truth[0].x, truth[2].y - truth[0].y);
}

TEST(RecognitionAccuracy, ViewsAreRecognisedWithinThreeFramesAndCornersSitOnThePage) {
  // Views up to 60 degrees of tilt, a third of the frame to all of it, blurred, noisy, 40 %
  // lighter or darker and up to 30 % covered; a sighting is three frames of one placement.
  const DataSet& set = TenTargets();
  ViewMaker maker(7);
  const ViewOptions options;
  const int views = 200;
  int recognised = 0, wrong = 0, offCorners = 0;
  double worstError = 0;
  for (int v = 0; v < views; ++v) {
    const int target = v % static_cast<int>(set.pictures.size());
    const cv::Mat& picture = set.pictures[target];
    const cv::Matx33d placement = maker.RandomPlacement(picture, options);
    for (int frame = 0; frame < 3; ++frame) {
      View view = maker.Render(picture, placement, options);
      bool hit = false;
      for (auto& d : set.recognizer->Search(view.grey)) {
        if (d.target != target) {
          ++wrong;
          continue;
        }
        const double error = CornerError(d.corners, view.corners);
        worstError = std::max(worstError, error);
        offCorners += error >= 0.03;
        hit = true;
      }
      if (hit) {
        ++recognised;
        break;
      }
    }
  }
  std::printf("recognised %d of %d views within 3 frames; %d wrong targets; corners off by 3 %% of the "
              "diagonal or more in %d views, worst %.1f %%\n",
              recognised, views, wrong, offCorners, 100 * worstError);
  EXPECT_GE(recognised, views * 99 / 100);
  EXPECT_EQ(wrong, 0);
  EXPECT_LE(offCorners, views / 100);
}

TEST(RecognitionAccuracy, FramesWithoutATargetFindNothing) {
  const DataSet& set = TenTargets();
  ViewMaker maker(11);
  int detections = 0;
  for (int f = 0; f < 500; ++f) detections += static_cast<int>(set.recognizer->Search(maker.Clutter()).size());
  std::printf("%d detections in 500 frames without a target\n", detections);
  EXPECT_EQ(detections, 0);
}

}  // namespace
}  // namespace arbook::testing
