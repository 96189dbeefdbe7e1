#pragma once
// A camera source over a folder of pictures (PNG, JPEG, BMP), shown in name order at a fixed
// rate of frame time, from the first again after the last. A picture that cannot be read is
// passed over.
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/opencv/capture/camera_source.h"

namespace arbook::opencv {

class PictureFolderCamera : public CameraSource {
 public:
  static std::unique_ptr<PictureFolderCamera> Open(const std::string& folder, double fps, std::string& error);

  std::shared_ptr<const CameraPicture> Latest(double time) override;
  int width() const override { return width_; }
  int height() const override { return height_; }

 private:
  std::shared_ptr<const CameraPicture> Load(size_t index);

  std::vector<std::string> files_;
  double fps_ = 5;
  long long shown_ = -1;  // picture number (counting every repeat) held in latest_
  int width_ = 0, height_ = 0;
  std::uint64_t serial_ = 0;
  std::shared_ptr<const CameraPicture> latest_;
};

}  // namespace arbook::opencv
