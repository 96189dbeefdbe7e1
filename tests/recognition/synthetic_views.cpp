/*
 * Draws pictures from random shapes and projects them into simulated camera frames, along with the
 * points where their corners land. A placement is a 3x3 homography from picture pixels to frame
 * pixels. The same matrix both warps the picture and computes the corners, so the two agree
 * without any detection. The ViewMaker methods advance one shared generator, so adding or
 * reordering calls changes what later calls yield.
 */
#include "recognition/synthetic_views.h"

#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace arbook::testing {

cv::Mat MakeTargetPicture(unsigned seed, const std::string& label, int width, int height) {
  std::mt19937 rng(seed);
  // Both bounds are included: u(0, 3) picks one of four shapes, and u(0, 1) decides between filled
  // (-1) and outlined.
  auto u = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  cv::Mat img(height, width, CV_8UC3, cv::Scalar(u(200, 250), u(200, 250), u(200, 250)));
  for (int i = 0; i < 60; ++i) {
    cv::Scalar colour(u(0, 255), u(0, 255), u(0, 255));
    cv::Point p(u(0, width), u(0, height));
    switch (u(0, 3)) {
      case 0: cv::circle(img, p, u(8, 70), colour, u(0, 1) ? -1 : u(2, 6), cv::LINE_AA); break;
      case 1: cv::rectangle(img, p, p + cv::Point(u(-90, 90), u(-90, 90)), colour, u(0, 1) ? -1 : u(2, 6)); break;
      case 2: cv::line(img, p, {u(0, width), u(0, height)}, colour, u(2, 8), cv::LINE_AA); break;
      default: {
        std::vector<cv::Point> poly;
        // The bound is drawn again on each pass. It is at least 3 and at most 6, so the polygon
        // gets three to six corners.
        for (int k = 0; k < u(3, 6); ++k) poly.push_back(p + cv::Point(u(-80, 80), u(-80, 80)));
        cv::fillPoly(img, std::vector<std::vector<cv::Point>>{poly}, colour, cv::LINE_AA);
      }
    }
  }
  // Drawn last so that no shape covers the label.
  cv::putText(img, label, {width / 12, height / 2}, cv::FONT_HERSHEY_DUPLEX, width / 260.0, cv::Scalar(20, 20, 20), 5,
              cv::LINE_AA);
  return img;
}

cv::Matx33d ViewMaker::RandomPlacement(const cv::Mat& target, const ViewOptions& o) {
  const double w = target.cols, h = target.rows;
  const double tilt = Uniform(0, o.maxTiltDegrees) * CV_PI / 180;
  const double axis = Uniform(0, 2 * CV_PI);
  const double roll = Uniform(-0.5, 0.5);
  const double scale = Uniform(o.minScale, o.maxScale);
  // The page, centred at the origin in its own units, rotated by `tilt` about an in-plane axis.
  cv::Vec3d axisVec(std::cos(axis), std::sin(axis), 0);
  cv::Matx33d R;
  cv::Rodrigues(axisVec * tilt, R);
  cv::Matx33d Rz(std::cos(roll), -std::sin(roll), 0, std::sin(roll), std::cos(roll), 0, 0, 0, 1);
  // The roll acts first, within the page's own plane, and the tilt then leans the rolled page.
  R = R * Rz;
  const double f = frame_.width * 0.9;
  // The distance at which the untilted page has the wanted size. For a 600x800 page, scale 0.5 and
  // a 640x480 frame, f is 576 and the distance 576 * 800 / 240 = 1920, so the longer side spans
  // 240 pixels.
  const double distance = f * std::max(w, h) / (scale * std::min(frame_.width, frame_.height));
  cv::Matx33d K(f, 0, frame_.width / 2.0, 0, f, frame_.height / 2.0, 0, 0, 1);
  // The page lies at z = 0, so the rotation's third column drops out and the translation takes its
  // place.
  cv::Matx33d Rt(R(0, 0), R(0, 1), 0, R(1, 0), R(1, 1), 0, R(2, 0), R(2, 1), distance);
  cv::Matx33d T(1, 0, -w / 2, 0, 1, -h / 2, 0, 0, 1);
  cv::Matx33d H = K * Rt * T;
  // Move the view so that the page's centre lands somewhere near the frame's centre, keeping
  // most of it in the frame.
  std::vector<cv::Point2f> c = {{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}}, out;
  cv::perspectiveTransform(c, out, cv::Mat(H));
  cv::Rect2f box = cv::boundingRect(out);
  // The box's left edge lands at a random share of the spare width. With 400 pixels spare, a draw
  // of 0.25 and box.x at 150, dx is -50 and the edge lands at 100.
  double dx = std::max(0.0, double(frame_.width - box.width)) * Uniform(0, 1) - box.x;
  double dy = std::max(0.0, double(frame_.height - box.height)) * Uniform(0, 1) - box.y;
  // A box larger than the frame has no spare room, so it is centred and overhangs equally on both
  // sides.
  if (box.width > frame_.width) dx = (frame_.width - box.width) / 2 - box.x;
  if (box.height > frame_.height) dy = (frame_.height - box.height) / 2 - box.y;
  cv::Matx33d shift(1, 0, dx, 0, 1, dy, 0, 0, 1);
  return shift * H;
}

cv::Mat ViewMaker::Clutter() {
  cv::Mat bg = MakeTargetPicture(rng_(), "", frame_.width, frame_.height);
  cv::GaussianBlur(bg, bg, {0, 0}, Uniform(0.5, 2.0));
  cv::Mat grey;
  cv::cvtColor(bg, grey, cv::COLOR_BGR2GRAY);
  return grey;
}

View ViewMaker::Render(const cv::Mat& target, const cv::Matx33d& placement, const ViewOptions& o) {
  cv::Mat frame;
  cv::cvtColor(Clutter(), frame, cv::COLOR_GRAY2BGR);
  // Copying a cv::Mat shares its pixels, so without the clone the patch would be painted into the
  // caller's picture.
  cv::Mat targetCopy = target.clone();
  // Occlusion: a flat patch over part of the page (a hand, another sheet).
  const double share = Uniform(0, o.maxOcclusion);
  if (share > 0.01) {
    // The root keeps the patch in the page's proportions: a share of 0.25 gives half the width and
    // half the height.
    const double side = std::sqrt(share);
    int ow = int(target.cols * side), oh = int(target.rows * side);
    int ox = int(Uniform(0, target.cols - ow)), oy = int(Uniform(0, target.rows - oh));
    cv::rectangle(targetCopy, {ox, oy, ow, oh}, cv::Scalar(Uniform(0, 255), Uniform(0, 255), Uniform(0, 255)), -1);
  }
  // The transparent border leaves pixels outside the page untouched, so the clutter stays visible.
  // This needs a frame that already has the output size and the picture's three channels.
  cv::warpPerspective(targetCopy, frame, cv::Mat(placement), frame_, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
  cv::Mat grey;
  cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
  const double blur = Uniform(0, o.maxBlurSigma);
  // The kernel size is derived from sigma, which must then be positive; a limit of 0 simply skips
  // the blur.
  if (blur > 0.2) cv::GaussianBlur(grey, grey, {0, 0}, blur);
  cv::Mat g32;
  // Gain and signed noise are applied in float and clipped once at the end: 200 at gain 1.4
  // becomes 280 and is stored as 255.
  grey.convertTo(g32, CV_32F, 1 + Uniform(-o.maxBrightness, o.maxBrightness));
  cv::Mat noise(grey.size(), CV_32F);
  // rng_ picks only the strength here; the noise values come from OpenCV's own generator.
  cv::randn(noise, 0, Uniform(0, o.maxNoiseSigma));
  g32 += noise;
  g32.convertTo(grey, CV_8U);
  View v;
  v.grey = grey;
  std::vector<cv::Point2f> c = {{0, 0}, {float(target.cols), 0}, {float(target.cols), float(target.rows)}, {0, float(target.rows)}},
                           out;
  cv::perspectiveTransform(c, out, cv::Mat(placement));
  v.corners = {out[0], out[1], out[2], out[3]};
  return v;
}

SceneView ViewMaker::RenderScene(const cv::Mat& background, const std::vector<Placed>& targets, double brightness,
                                 const ViewOptions& o) {
  cv::Mat frame;
  cv::cvtColor(background, frame, cv::COLOR_GRAY2BGR);
  SceneView v;
  for (const Placed& p : targets) {
    // Targets are painted in list order, so a later one covers an earlier one where they overlap.
    // The corners keep that order too.
    cv::warpPerspective(*p.picture, frame, cv::Mat(p.placement), frame_, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    std::vector<cv::Point2f> c = {{0, 0},
                                  {float(p.picture->cols), 0},
                                  {float(p.picture->cols), float(p.picture->rows)},
                                  {0, float(p.picture->rows)}},
                             out;
    cv::perspectiveTransform(c, out, cv::Mat(p.placement));
    v.corners.push_back({out[0], out[1], out[2], out[3]});
  }
  cv::Mat grey;
  cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
  const double blur = Uniform(0, o.maxBlurSigma);
  if (blur > 0.2) cv::GaussianBlur(grey, grey, {0, 0}, blur);
  cv::Mat g32;
  grey.convertTo(g32, CV_32F, brightness);
  cv::Mat noise(grey.size(), CV_32F);
  cv::randn(noise, 0, Uniform(0, o.maxNoiseSigma));
  g32 += noise;
  g32.convertTo(v.grey, CV_8U);
  return v;
}

}  // namespace arbook::testing
