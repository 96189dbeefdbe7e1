#pragma once
// Pictures and camera views made in the test: rich target pictures, and views of a target as
// a camera in front of a page would see it (perspective tilt, scale, rotation, blur, noise,
// brightness, occlusion), with the true corners of the target in the view.
#include <array>
#include <random>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace arbook::testing {

// A textured picture, different for every seed (shapes, lines, the name in large letters).
cv::Mat MakeTargetPicture(unsigned seed, const std::string& label, int width = 600, int height = 800);

struct ViewOptions {
  double maxTiltDegrees = 60;
  double minScale = 0.3, maxScale = 1.0;  // the target's longer side over the frame's shorter
  double maxOcclusion = 0.3;               // share of the target covered
  double maxBrightness = 0.4;              // +-
  double maxBlurSigma = 1.2;
  double maxNoiseSigma = 8;
};

struct View {
  cv::Mat grey;                      // 8-bit grey frame
  std::array<cv::Point2f, 4> corners;  // the target's true corners: TL, TR, BR, BL
};

// One target picture and where it sits in a frame (target pixels -> frame pixels).
struct Placed {
  const cv::Mat* picture = nullptr;
  cv::Matx33d placement;
};

struct SceneView {
  cv::Mat grey;
  std::vector<std::array<cv::Point2f, 4>> corners;  // per placed target: TL, TR, BR, BL
};

class ViewMaker {
 public:
  explicit ViewMaker(unsigned seed, cv::Size frame = {640, 480}) : rng_(seed), frame_(frame) {}
  // The geometry of a view (the same for every frame of one sighting).
  cv::Matx33d RandomPlacement(const cv::Mat& target, const ViewOptions& options);
  // One camera frame of the target placed by `placement` over a cluttered background, with
  // fresh blur, noise, brightness and occlusion.
  View Render(const cv::Mat& target, const cv::Matx33d& placement, const ViewOptions& options);
  // One frame of a moving camera: the targets over a fixed background (a grey frame), with
  // fresh blur and noise and the brightness given (1 = as printed); nothing covers them.
  SceneView RenderScene(const cv::Mat& background, const std::vector<Placed>& targets, double brightness,
                        const ViewOptions& options);
  // A frame of clutter alone (for false detections).
  cv::Mat Clutter();

 private:
  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  std::mt19937 rng_;
  cv::Size frame_;
};

}  // namespace arbook::testing
