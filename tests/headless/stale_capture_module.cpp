// A capture module from another build: its table has a version the programs do not know.
#include "platform/backends/opencv/capture/capture_module.h"

extern "C" __attribute__((visibility("default"))) const arbook::opencv::CaptureModule* arbook_camera_capture_module() {
  static const arbook::opencv::CaptureModule stale{arbook::opencv::kCaptureModuleVersion + 1, nullptr, nullptr, nullptr};
  return &stale;
}
