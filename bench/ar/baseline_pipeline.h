#pragma once
// The recognition pipeline a developer would first write with OpenCV, for comparison: a
// feature detector (ORB or SIFT) on the target pictures and on each frame, brute-force
// matching of every frame descriptor against every target's with the ratio test, and a RANSAC
// homography for the targets with the most matches.
#include <array>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

namespace arbook::bench_ar {

struct BaselineFind {
  int target = -1;
  std::array<cv::Point2f, 4> corners;
};

class BaselinePipeline {
 public:
  enum class Kind { Orb, Sift };
  BaselinePipeline(Kind kind, const std::vector<cv::Mat>& targetPictures);
  // Targets found in a grey frame, best first.
  std::vector<BaselineFind> Search(const cv::Mat& grey) const;

 private:
  cv::Ptr<cv::Feature2D> Detector() const;
  Kind kind_;
  cv::Mat trainDescriptors_;
  std::vector<int> owner_;
  std::vector<cv::Point2f> trainPoints_;  // target picture pixels
  std::vector<cv::Size> sizes_;
};

}  // namespace arbook::bench_ar
