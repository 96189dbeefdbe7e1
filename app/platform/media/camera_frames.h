#pragma once
// CameraFrames: the device camera's pictures (Service<CameraFrames>). Asked on the main thread,
// once a frame, for the newest picture; a picture is shared read-only, so a recognizer may keep
// it on a worker thread while the camera goes on. The sim (backends/sim) shows a still picture.
#include <cstdint>
#include <memory>
#include <vector>

namespace arbook {

struct CameraPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, rows top first
  std::uint64_t serial = 0;       // larger for every newer picture of one source
};

class CameraFrames {
 public:
  static constexpr const char* kServiceName = "camera frames";
  virtual ~CameraFrames() = default;

  // The newest picture at `time` seconds of frame time; null while the camera has none.
  virtual std::shared_ptr<const CameraPicture> Latest(double time) = 0;
};

}  // namespace arbook
