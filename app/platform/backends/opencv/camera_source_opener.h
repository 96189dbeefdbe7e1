#pragma once
// Camera sources chosen by a setting (implements CameraFrames): SOURCE is a video device
// ("/dev/videoN" or "device:N", read through V4L2), a video file (played at its own rate by
// frame time, from the start again at its end), or a folder of pictures ("DIR" or "DIR@FPS",
// played in name order at FPS pictures a second, 5 when not given, and again from the first).
// The sources come from the camera capture module, loaded from the program's own folder the
// first time one is opened.
#include <memory>
#include <string>

#include "platform/backends/opencv/capture/camera_source.h"

namespace arbook::opencv {

// Null with a message when SOURCE names nothing that can be opened, its first picture cannot
// be read, or the capture module cannot be loaded.
std::unique_ptr<CameraSource> OpenCameraSource(const std::string& source, std::string& error);

}  // namespace arbook::opencv
