#pragma once
// A recognised target's pose in the camera's space from its homography and the camera's
// intrinsics, in the engine's conventions: camera space x right, y up, z forward; the target's
// own space has the page in its x-z plane (x to the page's right, z to its top), y out of the
// printed side, origin at the page's centre, one unit of it one printed width (the kit scales
// the target object by its width), so content under the target sits on the page.
#include <opencv2/core.hpp>

#include "platform/engine/math.h"
#include "platform/media/camera_intrinsics.h"

namespace arbook::opencv {

struct CameraSpacePose {
  Vector3 position;     // the page's centre, in metres
  Quaternion rotation;  // target space -> camera space
};

// `homography` maps target picture pixels (imageWidth x imageHeight, rows top first) to camera
// picture pixels of intrinsics `k` (already resolved); false for a degenerate homography or a
// page behind the camera.
bool PoseFromHomography(const cv::Matx33d& homography, const CameraIntrinsics& k, int imageWidth, int imageHeight,
                        float printedWidth, CameraSpacePose& pose);

// The intrinsics `settings` give, fitted to a camera picture of `width` x `height`: scaled when
// the picture has the settings' shape, the frame-size default otherwise.
CameraIntrinsics IntrinsicsForPicture(const CameraIntrinsics& settings, int width, int height);

}  // namespace arbook::opencv
