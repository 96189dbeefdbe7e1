#include "platform/backends/opencv/target_pose.h"

#include <cmath>

namespace arbook::opencv {

bool PoseFromHomography(const cv::Matx33d& homography, const CameraIntrinsics& k, int imageWidth, int imageHeight,
                        float printedWidth, CameraSpacePose& pose) {
  if (imageWidth <= 0 || imageHeight <= 0 || !(printedWidth > 0) || !(k.fx > 0) || !(k.fy > 0)) return false;
  // Page metres (x right, y down the page, origin at the centre) -> target pixels.
  const double s = double(printedWidth) / imageWidth;
  const cv::Matx33d fromMetres(1 / s, 0, imageWidth / 2.0, 0, 1 / s, imageHeight / 2.0, 0, 0, 1);
  const cv::Matx33d K(k.fx, 0, k.cx, 0, k.fy, k.cy, 0, 0, 1);
  const cv::Matx33d M = K.inv() * homography * fromMetres;
  cv::Vec3d m1(M(0, 0), M(1, 0), M(2, 0)), m2(M(0, 1), M(1, 1), M(2, 1)), m3(M(0, 2), M(1, 2), M(2, 2));
  const double n = std::sqrt(cv::norm(m1) * cv::norm(m2));
  if (!(n > 1e-12) || !std::isfinite(n)) return false;
  double lambda = 1 / n;
  if (m3[2] < 0) lambda = -lambda;  // the page lies in front of the camera
  cv::Vec3d r1 = m1 * lambda, r2 = m2 * lambda, t = m3 * lambda;
  // The nearest rotation to the (noisy) columns.
  cv::Matx33d R(r1[0], r2[0], 0, r1[1], r2[1], 0, r1[2], r2[2], 0);
  const cv::Vec3d r3 = r1.cross(r2);
  R(0, 2) = r3[0], R(1, 2) = r3[1], R(2, 2) = r3[2];
  cv::SVD svd(R);
  cv::Mat Rm = svd.u * svd.vt;
  if (cv::determinant(Rm) < 0) return false;
  const cv::Matx33d Ro(Rm);
  if (!(t[2] > 0)) return false;
  // Camera axes from the picture's (y down) to the engine's (y up); the target's x is the page's
  // right, its y the page's normal toward the camera, its z the page's top.
  auto engine = [](cv::Vec3d v) { return Vector3{float(v[0]), float(-v[1]), float(v[2])}; };
  const cv::Vec3d right(Ro(0, 0), Ro(1, 0), Ro(2, 0)), down(Ro(0, 1), Ro(1, 1), Ro(2, 1)),
      into(Ro(0, 2), Ro(1, 2), Ro(2, 2));
  pose.position = engine(t);
  pose.rotation = Quaternion::FromBasis(engine(right), engine(-into), engine(-down));
  return true;
}

CameraIntrinsics IntrinsicsForPicture(const CameraIntrinsics& settings, int width, int height) {
  const CameraIntrinsics k = settings.Resolved();
  if (k.frameWidth <= 0 || k.frameHeight <= 0 ||
      std::abs(double(k.frameWidth) * height - double(k.frameHeight) * width) > 0.01 * double(k.frameWidth) * height)
    return CameraIntrinsics::FromFrameSize(width, height);
  const float sx = float(width) / k.frameWidth, sy = float(height) / k.frameHeight;
  CameraIntrinsics out;
  out.frameWidth = width;
  out.frameHeight = height;
  out.fx = k.fx * sx;
  out.fy = k.fy * sy;
  out.cx = k.cx * sx;
  out.cy = k.cy * sy;
  return out;
}

}  // namespace arbook::opencv
