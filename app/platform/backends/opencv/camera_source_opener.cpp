/*
 * Works out which kind of source a setting names, then has the capture module open it. The forms
 * are tried in order: device, folder, folder with a rate, video file; the first that fits decides.
 * Each of them goes through FromModule, which loads the module on first use and takes ownership of
 * what it returns. A setting that fits no form gets its message without the module being loaded.
 */
#include "platform/backends/opencv/camera_source_opener.h"

#include <dlfcn.h>

#include <charconv>
#include <filesystem>
#include <mutex>

#include "platform/backends/opencv/capture/capture_module.h"

namespace arbook::opencv {

namespace fs = std::filesystem;

namespace {

bool ParseNumber(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

bool ParseIndex(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && out >= 0 && out < 64;
}

// The capture module beside the running program, loaded once and kept to the end (the sources
// it makes run its code). Only that folder is searched, never the library path or the
// working folder, so no other file of that name is ever loaded.
const CaptureModule* LoadCaptureModule(std::string& error) {
  // The outcome is kept for the life of the process: after a failed load, later calls report the
  // same message and do not try again.
  static std::once_flag once;
  static const CaptureModule* module = nullptr;
  static std::string failure;
  std::call_once(once, [] {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
      failure = "cannot find the program's folder for the camera capture module";
      return;
    }
    const std::string path = (program.parent_path() / kCaptureModuleFile).string();
    // RTLD_NOW resolves the module's functions here, so a missing library or function fails the
    // load instead of a later call. RTLD_LOCAL keeps its symbols from serving libraries loaded
    // afterwards.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      failure = "cannot load the camera capture module: " + std::string(why ? why : path);
      return;
    }
    using Entry = const CaptureModule* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kCaptureModuleEntry));
    const CaptureModule* found = entry ? entry() : nullptr;
    // The version is compared before the function pointers are read, since a table of another
    // version may be laid out differently.
    if (!found || found->version != kCaptureModuleVersion || !found->openDevice || !found->openFile ||
        !found->openPictureFolder) {
      failure = "the camera capture module " + path + " is of another build";
      return;
    }
    // Set only after every check, so a non-null module is one whose three openers can be called.
    module = found;
  });
  if (!module) error = failure;
  return module;
}

template <class Open>
std::unique_ptr<CameraSource> FromModule(std::string& error, Open open) {
  const CaptureModule* module = LoadCaptureModule(error);
  if (!module) return nullptr;
  return std::unique_ptr<CameraSource>(open(*module));
}

}  // namespace

std::unique_ptr<CameraSource> OpenCameraSource(const std::string& source, std::string& error) {
  int index = -1;
  // ParseIndex may write to index even when it refuses the text: "64" leaves 64 there. Putting -1
  // back keeps the index >= 0 test below true only for accepted numbers.
  if (source.rfind("device:", 0) == 0 && !ParseIndex(source.substr(7), index)) index = -1;
  if (source.rfind("/dev/video", 0) == 0 && !ParseIndex(source.substr(10), index)) index = -1;
  if (index >= 0) return FromModule(error, [&](const CaptureModule& m) { return m.openDevice(index, &error); });
  std::error_code ec;
  if (fs::is_directory(source, ec))
    return FromModule(error, [&](const CaptureModule& m) { return m.openPictureFolder(source.c_str(), 5, &error); });
  const size_t at = source.rfind('@');
  double fps = 0;
  if (at != std::string::npos && fs::is_directory(source.substr(0, at), ec) && ParseNumber(source.substr(at + 1), fps)) {
    const std::string folder = source.substr(0, at);
    return FromModule(error, [&](const CaptureModule& m) { return m.openPictureFolder(folder.c_str(), fps, &error); });
  }
  if (fs::is_regular_file(source, ec))
    return FromModule(error, [&](const CaptureModule& m) { return m.openFile(source.c_str(), &error); });
  error = "no camera source " + source + " (a video device, a video file or a folder of pictures)";
  return nullptr;
}

}  // namespace arbook::opencv
