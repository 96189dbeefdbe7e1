#pragma once
// Makes a target's features from its picture: ORB keypoints and descriptors at three base
// scales, and from views the builder warps itself (the page tilted away by 50 degrees in eight
// directions), every keypoint mapped back into the frontal picture's pixels. The warped views
// are what lets a page seen at a steep angle still match.
#include <string>

#include <opencv2/core.hpp>

#include "platform/backends/opencv/target_features.h"

namespace arbook::opencv {

struct FeatureBuildOptions {
  int featuresPerView = 400;
  bool warpedViews = true;
};

// `picture` is 8-bit grey or BGR. Empty keypoints when the picture has too little texture.
TargetFeatures BuildTargetFeatures(const cv::Mat& picture, const std::string& name, float printedWidth,
                                   const FeatureBuildOptions& options = {});

}  // namespace arbook::opencv
