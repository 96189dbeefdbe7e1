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
  int frameFastThreshold = 12;
  int minVotes = 10;
  int minInliers = 15;
  int maxCandidates = 4;
  // Targets matched closely: those most frame descriptors fall nearest to.
  int shortlist = 12;
  double ransacPixels = 5.0;
  // The found region, seen frontally, must look like the target's thumbnail at least this much
  // (normalised cross-correlation over the pixels inside the frame).
  double minAppearance = 0.4;
  // When the whole frame gives nothing: the regions of up to this many candidates searched
  // again, enlarged, with this many keypoints each.
  bool regionPass = true;
  int maxRegions = 1;
  int regionFeatures = 400;
  // Matches a region's find needs: as many as the whole frame's (with fewer the corners of
  // the pages found there stray).
  int minRegionInliers = 15;
};

// What the last search saw besides its finds, for telling the user what would help.
struct SearchSight {
  int keypoints = 0;
  double spread = 0;  // share of an 8 x 6 grid over the frame whose cells hold keypoints
  // The most page-like thing not recognised: a candidate whose matches agreed in part.
  bool candidate = false;
  double candidateSize = 0;  // its longer side over the frame's shorter side
  double candidateTilt = 0;  // degrees, from its outline's foreshortening (0 when unknown)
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
  // Of the last Search.
  const SearchSight& lastSight() const { return sight_; }
  // How far a target's outline in a frame is turned away from the camera (degrees), from how
  // much smaller its area is than a frontal page of the same extent.
  static double TiltOfOutline(const std::array<cv::Point2f, 4>& corners, const TargetFeatures& target);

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
  // The homography of target t from its matches (target pixels src, frame pixels dst), refined
  // and checked; true with the detection when it passes.
  bool Verify(const cv::Mat& grey, const FrameFeatures& frame, int t, const std::vector<cv::Point2f>& src,
              const std::vector<cv::Point2f>& dst, TargetDetection& d, int minInliers) const;
  // Target t searched for again in the frame region round `where`, enlarged.
  bool SearchRegion(const cv::Mat& grey, int t, const std::vector<cv::Point2f>& where, TargetDetection& d) const;
  static void Align(const cv::Mat& grey, const TargetFeatures& target, TargetDetection& d);
  // Notes the best failed attempt in the sight when nothing was found; returns `found`.
  std::vector<TargetDetection>& NoteAttempt(std::vector<TargetDetection>& found, const cv::Mat& grey) const;

  std::vector<TargetFeatures> targets_;
  RecognizerOptions options_;
  std::vector<int> owner_;       // descriptor row -> target
  std::vector<int> keypointOf_;  // descriptor row -> keypoint index within its target
  std::unique_ptr<DescriptorIndex> index_;
  mutable SearchSight sight_;
  // The outline of the best candidate that had a homography but failed its checks.
  mutable std::array<cv::Point2f, 4> attempt_;
  mutable int attemptInliers_ = 0, attemptTarget_ = -1;
};

}  // namespace arbook::opencv
