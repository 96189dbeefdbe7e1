#include "targets/focal_length.h"

#include <cmath>

namespace arbook::targets {

std::optional<FocalMeasure> MeasureFocalLength(const cv::Matx33d& homography, cv::Size camera, int pictureWidth,
                                               int pictureHeight, double printedWidth) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || !(printedWidth > 0)) return std::nullopt;
  // Page metres (origin at the page's centre) -> camera pixels round the principal point.
  const double metre = pictureWidth / printedWidth;  // picture pixels a metre
  const cv::Matx33d fromPage(metre, 0, pictureWidth / 2.0, 0, metre, pictureHeight / 2.0, 0, 0, 1);
  const cv::Matx33d centre(1, 0, -camera.width / 2.0, 0, 1, -camera.height / 2.0, 0, 0, 1);
  cv::Matx33d H = centre * homography * fromPage;
  const double h11 = H(0, 0), h21 = H(1, 0), h31 = H(2, 0), h12 = H(0, 1), h22 = H(1, 1), h32 = H(2, 1);
  // With w = 1/f^2: orthogonality a1 w + b1 = 0 and equal length a2 w + b2 = 0, fitted together.
  const double a1 = h11 * h12 + h21 * h22, b1 = h31 * h32;
  const double a2 = h11 * h11 + h21 * h21 - h12 * h12 - h22 * h22, b2 = h31 * h31 - h32 * h32;
  const double denominator = a1 * a1 + a2 * a2;
  if (!(denominator > 0)) return std::nullopt;
  const double w = -(a1 * b1 + a2 * b2) / denominator;
  if (!(w > 0)) return std::nullopt;
  FocalMeasure m;
  m.focalPixels = 1 / std::sqrt(w);
  // The page's pose: K^-1 H = lambda [r1 r2 t].
  const cv::Matx33d Kinv(1 / m.focalPixels, 0, 0, 0, 1 / m.focalPixels, 0, 0, 0, 1);
  const cv::Matx33d P = Kinv * H;
  const cv::Vec3d r1(P(0, 0), P(1, 0), P(2, 0)), r2(P(0, 1), P(1, 1), P(2, 1)), t(P(0, 2), P(1, 2), P(2, 2));
  const double lambda = 2 / (cv::norm(r1) + cv::norm(r2));
  const cv::Vec3d n = (r1 * lambda).cross(r2 * lambda);
  m.distance = std::abs(cv::norm(t * lambda));
  m.tiltDegrees = std::acos(std::min(1.0, std::abs(n[2]) / cv::norm(n))) * 180 / CV_PI;
  // Too little tilt leaves the focal length unconstrained (w comes from noise).
  if (m.tiltDegrees < 10) return std::nullopt;
  return m;
}

}  // namespace arbook::targets
