#include "platform/backends/opencv/target_feature_builder.h"

#include <algorithm>
#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/backends/opencv/orb_settings.h"

namespace arbook::opencv {

namespace {

cv::Mat Grey(const cv::Mat& picture) {
  if (picture.channels() == 1) return picture;
  cv::Mat grey;
  cv::cvtColor(picture, grey, picture.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
  return grey;
}

// The homography that shows a w x h picture tilted by `degrees` about an axis in its plane
// (at `axisDegrees` from the horizontal), as a pinhole camera in front of its centre sees it.
cv::Mat TiltHomography(int w, int h, double degrees, double axisDegrees) {
  const double f = std::max(w, h) * 1.2;
  const double a = degrees * CV_PI / 180, axis = axisDegrees * CV_PI / 180;
  cv::Matx33d K(f, 0, w / 2.0, 0, f, h / 2.0, 0, 0, 1);
  cv::Matx33d R;
  cv::Rodrigues(cv::Vec3d(std::cos(axis), std::sin(axis), 0) * a, R);
  // Plane points (x - cx, y - cy, 0) at distance f: H = K [r1 r2 t] T, T centring the picture.
  cv::Matx33d Rt(R(0, 0), R(0, 1), 0, R(1, 0), R(1, 1), 0, R(2, 0), R(2, 1), f);
  cv::Matx33d T(1, 0, -w / 2.0, 0, 1, -h / 2.0, 0, 0, 1);
  cv::Matx33d H = K * Rt * T;
  // Keep the tilted view inside a canvas of the same size.
  std::vector<cv::Point2f> corners = {{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}}, out;
  cv::perspectiveTransform(corners, out, cv::Mat(H));
  cv::Rect2f box = cv::boundingRect(out);
  double s = std::min(w / box.width, h / box.height);
  cv::Matx33d fit(s, 0, -box.x * s, 0, s, -box.y * s, 0, 0, 1);
  return cv::Mat(fit * H);
}

void AddView(const cv::Mat& grey, const cv::Mat& toTarget, int features, cv::Size targetSize, TargetFeatures& out) {
  std::vector<cv::KeyPoint> kps;
  cv::Mat desc;
  MakeOrb(features)->detectAndCompute(grey, cv::noArray(), kps, desc);
  if (kps.empty()) return;
  std::vector<cv::Point2f> pts, back;
  for (auto& k : kps) pts.push_back(k.pt);
  cv::perspectiveTransform(pts, back, toTarget);
  // The local scale of the mapping, so a keypoint's size is given in target pixels.
  const double scale = std::sqrt(std::abs(cv::determinant(toTarget(cv::Rect(0, 0, 2, 2)))));
  for (size_t i = 0; i < kps.size(); ++i) {
    const cv::Point2f p = back[i];
    if (p.x < 0 || p.y < 0 || p.x > targetSize.width || p.y > targetSize.height) continue;
    out.keypoints.push_back({p.x, p.y, float(kps[i].size * scale), kps[i].angle});
    const std::uint8_t* row = desc.ptr<std::uint8_t>(static_cast<int>(i));
    out.descriptors.insert(out.descriptors.end(), row, row + TargetFeatures::kDescriptorBytes);
  }
}

}  // namespace

TargetFeatures BuildTargetFeatures(const cv::Mat& picture, const std::string& name, float printedWidth,
                                   const FeatureBuildOptions& options) {
  TargetFeatures out;
  out.name = name;
  out.printedWidth = printedWidth;
  out.imageWidth = picture.cols;
  out.imageHeight = picture.rows;
  if (picture.empty()) return out;
  const cv::Mat grey = Grey(picture);
  const cv::Size size = grey.size();
  cv::Mat thumb;
  cv::resize(grey, thumb, {TargetFeatures::kThumbnailSide, TargetFeatures::kThumbnailSide}, 0, 0, cv::INTER_AREA);
  out.thumbnail.assign(thumb.begin<std::uint8_t>(), thumb.end<std::uint8_t>());
  // Three base scales: a page filling the frame, one half of that and one a quarter, whose
  // keypoints are those a small or blurred page still shows; ORB's own pyramid covers the
  // scales between and below.
  for (double side : {640.0, 320.0, 160.0}) {
    const double s = std::min(1.0, side / std::max(size.width, size.height));
    cv::Mat view;
    cv::resize(grey, view, cv::Size(), s, s, cv::INTER_AREA);
    cv::Mat toTarget = (cv::Mat_<double>(3, 3) << 1 / s, 0, 0, 0, 1 / s, 0, 0, 0, 1);
    AddView(view, toTarget, options.featuresPerView, size, out);
  }
  if (options.warpedViews) {
    const double s = std::min(1.0, 480.0 / std::max(size.width, size.height));
    cv::Mat base;
    cv::resize(grey, base, cv::Size(), s, s, cv::INTER_AREA);
    const cv::Mat scaleBack = (cv::Mat_<double>(3, 3) << 1 / s, 0, 0, 0, 1 / s, 0, 0, 0, 1);
    // Tilted away in eight directions, a step of 45 degrees round the page. (Views at 68
    // degrees as well find steeper pages but bend the placing of the others: their keypoints'
    // positions, mapped back through the foreshortening, are too coarse.)
    for (double tilt : {50.0})
      for (int direction = 0; direction < 8; ++direction) {
        cv::Mat H = TiltHomography(base.cols, base.rows, tilt, direction * 45.0);
        cv::Mat warped;
        cv::warpPerspective(base, warped, H, base.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
        AddView(warped, scaleBack * H.inv(), options.featuresPerView, size, out);
      }
  }
  return out;
}

}  // namespace arbook::opencv
