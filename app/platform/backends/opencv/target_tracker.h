#pragma once
// Frame-to-frame tracking of one verified target: pyramidal Lucas-Kanade flow of page points
// with a forward-backward check, a RANSAC homography from the page points to where they moved,
// and fresh points from the frame's corners inside the page's outline when they thin out. A
// few hundred points and one fit cost far less than a search of the whole data set. Every few
// frames the page's appearance is compared with its thumbnail, so that the track cannot slide
// off onto something else.
#include <array>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/backends/opencv/image_target_recognizer.h"
#include "platform/backends/opencv/target_features.h"

namespace arbook::opencv {

struct TrackOptions {
  int maxPoints = 160;
  int replenishBelow = 60;  // points left before new ones are taken from the frame
  int minInliers = 12;
  double minInlierShare = 0.5;
  float forwardBackwardPixels = 1.0f;
  int window = 21;
  int levels = 3;
  double ransacPixels = 3.0;
  int appearanceEvery = 10;  // frames between appearance checks
  double minAppearance = 0.35;
};

// A frame's image pyramid for the flow, built once and shared by every tracker.
struct FlowPyramid {
  std::vector<cv::Mat> levels;
  cv::Size size;
  void Build(const cv::Mat& grey, const TrackOptions& options);
  bool empty() const { return levels.empty(); }
};

class TargetTracker {
 public:
  TargetTracker(const TargetFeatures& target, TrackOptions options = {});

  // Starts from a verified detection in the frame `grey`; false when the page shows too few
  // points to follow.
  bool Start(const cv::Mat& grey, const TargetDetection& detection);
  // Follows the target from the previous frame into `grey`; false (and inactive) once it is lost.
  bool Track(const FlowPyramid& previous, const cv::Mat& grey, const FlowPyramid& current);
  void Stop() { active_ = false; }

  bool active() const { return active_; }
  const cv::Matx33d& homography() const { return homography_; }  // target pixels -> frame pixels
  const std::array<cv::Point2f, 4>& corners() const { return corners_; }
  int points() const { return static_cast<int>(framePoints_.size()); }

 private:
  void Replenish(const cv::Mat& grey);

  const TargetFeatures* target_;
  TrackOptions options_;
  bool active_ = false;
  int frames_ = 0;
  cv::Matx33d homography_;
  std::array<cv::Point2f, 4> corners_;
  std::vector<cv::Point2f> targetPoints_, framePoints_;
};

}  // namespace arbook::opencv
