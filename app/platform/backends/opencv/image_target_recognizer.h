#pragma once
// The search half of image-target recognition: ORB features of a camera frame, matched
// against the descriptors of the active data set through one tree index (so the cost grows
// slowly with the number of targets): a shortlist of targets by nearest descriptors, votes per
// shortlisted target from matches that pass the ratio test among them, then a RANSAC
// homography per candidate that must pass geometric checks before a target counts as found.
#include <array>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/backends/opencv/descriptor_index.h"
#include "platform/backends/opencv/target_features.h"

namespace arbook::opencv {

struct TargetDetection {
  int target = -1;                      // index into the data set
  cv::Matx33d homography;               // target picture pixels -> frame pixels
  std::array<cv::Point2f, 4> corners;   // top-left, top-right, bottom-right, bottom-left
  int inliers = 0;
  std::vector<cv::Point2f> targetPoints, framePoints;  // the inlier correspondences
};

struct RecognizerOptions {
  int frameFeatures = 1000;
  int minVotes = 10;
  int minInliers = 15;
  int maxCandidates = 4;
  // Targets matched closely: those most frame descriptors fall nearest to.
  int shortlist = 12;
  double ransacPixels = 5.0;
  // The found region, seen frontally, must look like the target's thumbnail at least this much
  // (normalised cross-correlation over the pixels inside the frame).
  double minAppearance = 0.4;
};

class ImageTargetRecognizer {
 public:
  explicit ImageTargetRecognizer(std::vector<TargetFeatures> targets, RecognizerOptions options = {});
  ~ImageTargetRecognizer();

  // Not for use from several threads at once (the index keeps scratch space).
  // Targets found in an 8-bit grey frame, best first; `skip` lists targets not to look for
  // (they are tracked already).
  std::vector<TargetDetection> Search(const cv::Mat& grey, const std::vector<int>& skip = {}) const;
  // The corners and geometric checks of a homography, as Search applies them.
  static bool PlausibleQuad(const std::array<cv::Point2f, 4>& corners, cv::Size frame);
  static std::array<cv::Point2f, 4> Corners(const cv::Matx33d& homography, const TargetFeatures& target);
  // How much the frame under the homography looks like the target (-1 to 1).
  static double Appearance(const cv::Mat& grey, const cv::Matx33d& homography, const TargetFeatures& target);

  const std::vector<TargetFeatures>& targets() const { return targets_; }

 private:
  // A frame's keypoints with a coarse grid over them, for finding the keypoints near a point.
  struct FrameFeatures {
    static constexpr int kCell = 16;
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    int columns = 0, rows = 0;
    std::vector<std::vector<int>> cells;
    void BuildGrid(cv::Size size);
  };
  void Refine(const FrameFeatures& frame, const TargetFeatures& target, TargetDetection& d) const;
  static void Align(const cv::Mat& grey, const TargetFeatures& target, TargetDetection& d);

  std::vector<TargetFeatures> targets_;
  RecognizerOptions options_;
  std::vector<int> owner_;       // descriptor row -> target
  std::vector<int> keypointOf_;  // descriptor row -> keypoint index within its target
  std::unique_ptr<DescriptorIndex> index_;
};

}  // namespace arbook::opencv
