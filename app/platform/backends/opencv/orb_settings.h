#pragma once
// One ORB set-up for the builder and the recognizer, so that target and frame descriptors are
// made the same way.
#include <opencv2/features2d.hpp>

namespace arbook::opencv {

// The corner threshold may be lowered for camera frames, whose corners blur and dim; the
// descriptors stay the same.
inline cv::Ptr<cv::ORB> MakeOrb(int features, int fastThreshold = 12) {
  return cv::ORB::create(features, 1.2f, 8, 19, 0, 2, cv::ORB::HARRIS_SCORE, 31, fastThreshold);
}

}  // namespace arbook::opencv
