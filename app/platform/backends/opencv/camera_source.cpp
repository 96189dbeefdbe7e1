/*
 * Turns a source setting into an open camera by trying its forms in order: device number, folder,
 * folder with a rate, video file. The first form that fits decides, and if its opener fails, that
 * failure is returned without trying the next form. A device name whose number does not parse
 * falls through to the file system checks.
 */
#include "platform/backends/opencv/camera_source.h"

#include <charconv>
#include <filesystem>

#include "platform/backends/opencv/picture_folder_camera.h"
#include "platform/backends/opencv/video_camera.h"

namespace arbook::opencv {

namespace fs = std::filesystem;

namespace {

bool ParseNumber(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// The whole text must parse to a number from 0 to 63: "3" passes, "3a" and "64" do not.
bool ParseIndex(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && out >= 0 && out < 64;
}

}  // namespace

std::unique_ptr<CameraSource> OpenCameraSource(const std::string& source, std::string& error) {
  int index = 0;
  if (source.rfind("device:", 0) == 0 && ParseIndex(source.substr(7), index)) return VideoCamera::OpenDevice(index, error);
  if (source.rfind("/dev/video", 0) == 0 && ParseIndex(source.substr(10), index))
    return VideoCamera::OpenDevice(index, error);
  std::error_code ec;
  if (fs::is_directory(source, ec)) return PictureFolderCamera::Open(source, 5, error);
  // Splitting at the last @ lets the folder name hold one too: "a@b@10" is folder "a@b" at 10.
  const size_t at = source.rfind('@');
  double fps = 0;
  if (at != std::string::npos && fs::is_directory(source.substr(0, at), ec) && ParseNumber(source.substr(at + 1), fps))
    return PictureFolderCamera::Open(source.substr(0, at), fps, error);
  if (fs::is_regular_file(source, ec)) return VideoCamera::OpenFile(source, error);
  error = "no camera source " + source + " (a video device, a video file or a folder of pictures)";
  return nullptr;
}

}  // namespace arbook::opencv
