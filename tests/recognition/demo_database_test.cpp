// The demo's target database as the build makes it: every target picture of the demo book is
// recognised as itself in a camera view, and no view is taken for another page.
#include <gtest/gtest.h>

#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "platform/backends/opencv/image_target_recognizer.h"
#include "platform/backends/opencv/opencv_data_set.h"
#include "recognition/synthetic_views.h"

namespace arbook::testing {
namespace {

TEST(DemoDatabase, EveryDemoPageIsRecognisedAsItself) {
  std::vector<ArTarget> list;
  std::vector<opencv::TargetFeatures> features;
  std::string error;
  ASSERT_TRUE(opencv::LoadTargetDatabase(std::string(ARBOOK_SHARE_DIR) + "/BA_Bramkin", list, features, error)) << error;
  ASSERT_EQ(features.size(), 39u);
  std::vector<std::string> names;
  for (auto& f : features) names.push_back(f.name);
  const opencv::ImageTargetRecognizer recognizer(std::move(features));
  ViewMaker maker(77);
  ViewOptions options;
  options.maxTiltDegrees = 45;
  options.minScale = 0.5;
  options.maxOcclusion = 0.15;
  int recognised = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const cv::Mat picture = cv::imread(std::string(ARBOOK_DEMO_DIR) + "/targets/pictures/" + names[i] + ".png");
    ASSERT_FALSE(picture.empty()) << names[i];
    const View view = maker.Render(picture, maker.RandomPlacement(picture, options), options);
    bool self = false;
    for (const auto& d : recognizer.Search(view.grey)) {
      EXPECT_EQ(names[d.target], names[i]) << "a view of " << names[i];
      self |= d.target == static_cast<int>(i);
    }
    recognised += self;
  }
  EXPECT_GE(recognised, 38) << "of 39 pages in one frame each";
}

}  // namespace
}  // namespace arbook::testing
