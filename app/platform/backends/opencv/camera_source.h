#pragma once
// Camera sources chosen by a setting (implements CameraFrames): SOURCE is a video device
// ("/dev/videoN" or "device:N", read through V4L2), a video file (played at its own rate by
// frame time, from the start again at its end), or a folder of pictures ("DIR" or "DIR@FPS",
// played in name order at FPS pictures a second, 5 when not given, and again from the first).
#include <memory>
#include <string>

#include "platform/media/camera_frames.h"

namespace arbook::opencv {

class CameraSource : public CameraFrames {
 public:
  // The size of the source's pictures (from its first one).
  virtual int width() const = 0;
  virtual int height() const = 0;
};

// Null with a message when SOURCE names nothing that can be opened or its first picture
// cannot be read.
std::unique_ptr<CameraSource> OpenCameraSource(const std::string& source, std::string& error);

}  // namespace arbook::opencv
