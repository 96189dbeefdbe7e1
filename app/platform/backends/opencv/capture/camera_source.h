#pragma once
// A camera source: the pictures of a video device, a video file or a folder of pictures, as
// the camera-frames service hands them out.
#include "platform/media/camera_frames.h"

namespace arbook::opencv {

class CameraSource : public CameraFrames {
 public:
  // The size of the source's pictures (from its first one).
  virtual int width() const = 0;
  virtual int height() const = 0;
};

}  // namespace arbook::opencv
