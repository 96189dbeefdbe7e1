/*
 * Follows a page as pairs of points, one in target pixels and one in frame pixels, held at the
 * same index of two vectors. Start seeds the pairs from a detection; Track flows them into the new
 * frame, fits a homography, tests it and only then replaces the stored pose and points. A failed
 * test makes the tracker inactive, and Track returns false from then on until Start succeeds
 * again.
 */
#include "platform/backends/opencv/target_tracker.h"

#include <algorithm>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

namespace arbook::opencv {

void FlowPyramid::Build(const cv::Mat& grey, const TrackOptions& options) {
  levels.clear();
  size = grey.size();
  // The window sets the padding around each level, so it must be no smaller than the one Track
  // gives the flow.
  cv::buildOpticalFlowPyramid(grey, levels, {options.window, options.window}, options.levels);
}

TargetTracker::TargetTracker(const TargetFeatures& target, TrackOptions options)
    : target_(&target), options_(options) {}

bool TargetTracker::Start(const cv::Mat& grey, const TargetDetection& d) {
  homography_ = d.homography;
  corners_ = d.corners;
  targetPoints_.clear();
  framePoints_.clear();
  // The detection's inliers sit where the keypoint fit put them, not where the final (aligned)
  // homography does; the page's own corners in the frame serve better and are spread evenly.
  active_ = true;
  frames_ = 0;
  // Needs homography_ and corners_ already set: the corners bound the search and the homography
  // places what it finds on the page.
  Replenish(grey);
  if (static_cast<int>(framePoints_.size()) < options_.minInliers) active_ = false;
  return active_;
}

void TargetTracker::Replenish(const cv::Mat& grey) {
  const int want = options_.maxPoints - static_cast<int>(framePoints_.size());
  if (want <= 0) return;
  cv::Mat mask(grey.size(), CV_8U, cv::Scalar(0));
  std::vector<cv::Point> outline;
  for (auto& c : corners_) outline.push_back(cv::Point(cvRound(c.x), cvRound(c.y)));
  cv::fillConvexPoly(mask, outline, cv::Scalar(255));
  // Keep clear of the outline (the background there moves differently) and of the points held.
  cv::erode(mask, mask, cv::Mat(), {-1, -1}, 4);
  // Discs of radius 6 keep new corners about as far from the held points as the 7 pixel minimum
  // below keeps them from each other.
  for (auto& p : framePoints_) cv::circle(mask, p, 6, cv::Scalar(0), -1);
  std::vector<cv::Point2f> fresh;
  cv::goodFeaturesToTrack(grey, fresh, want, 0.01, 7, mask, 5);
  if (fresh.empty()) return;
  std::vector<cv::Point2f> onPage;
  // The inverse homography takes the new corners to target pixels, so any error in the current fit
  // stays in these pairs.
  cv::perspectiveTransform(fresh, onPage, cv::Mat(homography_.inv()));
  for (size_t i = 0; i < fresh.size(); ++i) {
    framePoints_.push_back(fresh[i]);
    targetPoints_.push_back(onPage[i]);
  }
}

bool TargetTracker::Track(const FlowPyramid& previous, const cv::Mat& grey, const FlowPyramid& current) {
  if (!active_) return false;
  if (previous.empty() || current.empty() || previous.size != current.size || framePoints_.empty()) {
    active_ = false;
    return false;
  }
  const cv::Size window(options_.window, options_.window);
  const cv::TermCriteria stop(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03);
  std::vector<cv::Point2f> forward, backward;
  std::vector<unsigned char> okForward, okBackward;
  std::vector<float> error;
  cv::calcOpticalFlowPyrLK(previous.levels, current.levels, framePoints_, forward, okForward, error, window,
                           options_.levels, stop);
  cv::calcOpticalFlowPyrLK(current.levels, previous.levels, forward, backward, okBackward, error, window,
                           options_.levels, stop);
  std::vector<cv::Point2f> src, dst;
  const cv::Rect2f inside(0, 0, float(grey.cols), float(grey.rows));
  for (size_t i = 0; i < framePoints_.size(); ++i) {
    if (!okForward[i] || !okBackward[i] || !inside.contains(forward[i])) continue;
    const cv::Point2f d = backward[i] - framePoints_[i];
    // Squared lengths are compared: at the default limit of 1 pixel, a return that misses by 0.6
    // and 0.9 gives 1.17 and the point is dropped.
    if (d.x * d.x + d.y * d.y > options_.forwardBackwardPixels * options_.forwardBackwardPixels) continue;
    src.push_back(targetPoints_[i]);
    dst.push_back(forward[i]);
  }
  if (static_cast<int>(src.size()) < options_.minInliers) {
    active_ = false;
    return false;
  }
  std::vector<unsigned char> mask;
  cv::Mat H = cv::findHomography(src, dst, cv::RANSAC, options_.ransacPixels, mask, 200, 0.995);
  const int inliers = H.empty() ? 0 : static_cast<int>(std::count(mask.begin(), mask.end(), 1));
  // By default 60 surviving points need 30 inliers, while for 20 points the share asks for only 10
  // and the minimum of 12 decides.
  if (inliers < options_.minInliers || inliers < options_.minInlierShare * static_cast<double>(src.size())) {
    active_ = false;
    return false;
  }
  const cv::Matx33d homography(H);
  const auto corners = ImageTargetRecognizer::Corners(homography, *target_);
  if (!ImageTargetRecognizer::PlausibleQuad(corners, grey.size())) {
    active_ = false;
    return false;
  }
  ++frames_;
  if (frames_ % options_.appearanceEvery == 0 &&
      ImageTargetRecognizer::Appearance(grey, homography, *target_) < options_.minAppearance) {
    active_ = false;
    return false;
  }
  homography_ = homography;
  corners_ = corners;
  targetPoints_.clear();
  framePoints_.clear();
  // The mask is indexed like src and dst, the points that survived the flow, not like the vectors
  // just cleared.
  for (size_t i = 0; i < mask.size(); ++i)
    if (mask[i]) {
      targetPoints_.push_back(src[i]);
      framePoints_.push_back(dst[i]);
    }
  // Must follow the storing of the new homography and corners, which it reads. With 59 points left
  // it asks for up to 101 more by default.
  if (static_cast<int>(framePoints_.size()) < options_.replenishBelow) Replenish(grey);
  return true;
}

}  // namespace arbook::opencv
