/*
 * Offers the two camera classes through a constant table of plain functions, reached by one
 * exported entry point. Each opener releases its unique_ptr, so the caller must take ownership of
 * the raw pointer.
 */
#include "platform/backends/opencv/capture/capture_module.h"

#include "platform/backends/opencv/capture/picture_folder_camera.h"
#include "platform/backends/opencv/capture/video_camera.h"

namespace arbook::opencv {
namespace {

CameraSource* OpenDevice(int index, std::string* error) { return VideoCamera::OpenDevice(index, *error).release(); }

CameraSource* OpenFile(const char* path, std::string* error) { return VideoCamera::OpenFile(path, *error).release(); }

CameraSource* OpenPictureFolder(const char* folder, double fps, std::string* error) {
  return PictureFolderCamera::Open(folder, fps, *error).release();
}

constexpr CaptureModule kModule{kCaptureModuleVersion, OpenDevice, OpenFile, OpenPictureFolder};

}  // namespace
}  // namespace arbook::opencv

// C linkage keeps the name unmangled, so dlsym can find it by its plain text.
extern "C" __attribute__((visibility("default"))) const arbook::opencv::CaptureModule* arbook_camera_capture_module() {
  return &arbook::opencv::kModule;
}
