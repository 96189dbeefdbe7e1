#pragma once
// The pinhole model of the device camera: the focal lengths and the principal point in pixels
// of the camera picture, as a recognizer measures them (x to the right, rows counted from the
// top), and the picture's size. The recognizer puts a target's pose in the camera's space with
// these, and the 3D camera projects with the same values, so content placed on a recognised
// target sits on the page in the picture.
#include <algorithm>

namespace arbook {

struct CameraIntrinsics {
  int frameWidth = 1080;
  int frameHeight = 1920;
  // Zero means "derive from the frame size" (see Resolved).
  float fx = 0, fy = 0, cx = 0, cy = 0;

  friend bool operator==(const CameraIntrinsics&, const CameraIntrinsics&) = default;

  // The uncalibrated default for a frame size: a focal length of the longer side in pixels
  // (about 53 degrees across that side) and the principal point at the centre.
  static CameraIntrinsics FromFrameSize(int width, int height) {
    CameraIntrinsics k;
    k.frameWidth = width;
    k.frameHeight = height;
    return k.Resolved();
  }
  // These intrinsics with every zero value replaced by its default for the frame size.
  CameraIntrinsics Resolved() const {
    CameraIntrinsics k = *this;
    const float f = static_cast<float>(std::max(frameWidth, frameHeight));
    if (k.fx <= 0) k.fx = f;
    if (k.fy <= 0) k.fy = f;
    if (k.cx <= 0) k.cx = frameWidth * 0.5f;
    if (k.cy <= 0) k.cy = frameHeight * 0.5f;
    return k;
  }
};

}  // namespace arbook
