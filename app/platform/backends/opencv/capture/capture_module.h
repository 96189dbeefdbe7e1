#pragma once
// The camera capture module: OpenCV's video capture and picture reading. Those two bring in a
// few hundred shared libraries (GStreamer, GDAL, every codec), whose loading alone would cost
// each start of the app a fifth of a second, so they live in a module of their own that the
// app loads when a camera source is opened (camera_source_opener.h). The app and the module
// are built together; the version guards against a module left from another build.
#include <string>

#include "platform/backends/opencv/capture/camera_source.h"

namespace arbook::opencv {

struct CaptureModule {
  int version;
  // Each returns a source the caller owns, or null with a message in *error.
  CameraSource* (*openDevice)(int index, std::string* error);
  CameraSource* (*openFile)(const char* path, std::string* error);
  CameraSource* (*openPictureFolder)(const char* folder, double fps, std::string* error);
};

inline constexpr int kCaptureModuleVersion = 1;
inline constexpr const char* kCaptureModuleFile = "libarbook_camera_capture.so";
inline constexpr const char* kCaptureModuleEntry = "arbook_camera_capture_module";

}  // namespace arbook::opencv

extern "C" const arbook::opencv::CaptureModule* arbook_camera_capture_module();
