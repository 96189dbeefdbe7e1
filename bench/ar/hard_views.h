#pragma once
// The bench's own camera views of printed pages in a child's hands, made from a fixed seed:
// tilt, size from a seventh of the frame height to all of it, cluttered desks and desks of
// look-alike pages, lighting gradients, colour casts, noise, motion and defocus blur, JPEG
// compression, a hand over the page, the page partly out of the frame, 640x480 and 1280x720
// frames, and frames with no target at all. Each view says how it was made, so results can be
// split by difficulty.
#include <array>
#include <random>
#include <vector>

#include <opencv2/core.hpp>

namespace arbook::bench_ar {

struct HardViewRecipe {
  int target = -1;  // -1: no target in the view
  cv::Size frame{640, 480};
  double tiltDegrees = 0;
  double heightShare = 0.5;  // the page's longer side over the frame's height
  double outOfFrame = 0;     // share of the page's area outside the frame (about)
  double hand = 0;           // share of the page covered by a hand
  double motionPixels = 0;   // length of the motion-blur streak
  double defocusRadius = 0;  // radius of the defocus disk
  double noise = 0;          // sigma of the sensor noise
  int jpegQuality = 90;
  bool lookAlikeDesk = false;  // the desk holds other printed pages that are not targets
  double gradient = 0;         // brightness change across the frame (share)
  cv::Vec3d cast{1, 1, 1};     // per channel gains (B, G, R)
  unsigned deskSeed = 0;       // the desk under the page (the same for frames of one scene)
};

struct HardView {
  HardViewRecipe recipe;
  cv::Mat grey;                        // the decoded JPEG, as a camera app would see it
  std::array<cv::Point2f, 4> corners;  // the page's true corners (TL, TR, BR, BL)
  double pageWidthPixels = 0;          // the page's width across the frame
};

class HardViewMaker {
 public:
  HardViewMaker(const std::vector<cv::Mat>* targets, const std::vector<cv::Mat>* lookAlikes, unsigned seed)
      : targets_(targets), lookAlikes_(lookAlikes), rng_(seed) {}

  // A view with every difficulty drawn at random over the ranges.
  HardViewRecipe MixedRecipe(bool withTarget);
  // Mild conditions, for a view that varies one difficulty only.
  HardViewRecipe MildRecipe();
  // The view of a recipe; `placement` (target pixels -> frame pixels) is drawn from the recipe
  // unless given, so that frames of one moving page can share a path.
  HardView Render(const HardViewRecipe& recipe, const cv::Matx33d* placement = nullptr);
  // A placement that realises the recipe's tilt, size and share out of frame.
  cv::Matx33d Placement(const HardViewRecipe& recipe);

  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  int Index(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  cv::Mat Desk(const HardViewRecipe& recipe);
  void DrawHand(cv::Mat& frame, const std::array<cv::Point2f, 4>& corners, double share);

  const std::vector<cv::Mat>* targets_;
  const std::vector<cv::Mat>* lookAlikes_;
  std::mt19937 rng_;
};

}  // namespace arbook::bench_ar
