#pragma once
// One ORB set-up for the builder and the recognizer, so that target and frame descriptors are
// made the same way.
#include <opencv2/features2d.hpp>

namespace arbook::opencv {

inline cv::Ptr<cv::ORB> MakeOrb(int features) {
  return cv::ORB::create(features, 1.2f, 8, 19, 0, 2, cv::ORB::HARRIS_SCORE, 31, 12);
}

}  // namespace arbook::opencv
