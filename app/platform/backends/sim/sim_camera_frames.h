#pragma once
// The sim camera: shows one still picture, which a test or the driver sets; none at first.
#include <memory>

#include "platform/media/camera_frames.h"

namespace arbook {

class SimCameraFrames : public CameraFrames {
 public:
  std::shared_ptr<const CameraPicture> Latest(double) override { return picture_; }

  // The camera shows `picture` from now on (null: nothing); it gets the next serial.
  void SetPicture(std::shared_ptr<CameraPicture> picture) {
    if (picture) picture->serial = ++serial_;
    picture_ = std::move(picture);
  }
  void Reset() {
    picture_.reset();
    serial_ = 0;
  }

 private:
  std::shared_ptr<const CameraPicture> picture_;
  std::uint64_t serial_ = 0;
};

}  // namespace arbook
