/*
 * Plays a folder of still pictures as a camera. Open lists the files, sorts them and decodes until
 * one succeeds; that picture fixes the size that Load then gives later ones. Latest turns a time
 * into a picture number and decodes only when that number changes, otherwise handing out the
 * picture already held.
 */
#include "platform/backends/opencv/capture/picture_folder_camera.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/backends/opencv/capture/bgr_picture.h"
#include "platform/media/picture_header.h"

namespace arbook::opencv {

namespace fs = std::filesystem;

std::unique_ptr<PictureFolderCamera> PictureFolderCamera::Open(const std::string& folder, double fps,
                                                               std::string& error) {
  std::unique_ptr<PictureFolderCamera> camera(new PictureFolderCamera());
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (entry.is_regular_file() && (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp"))
      camera->files_.push_back(entry.path().string());
  }
  if (ec) {
    error = "cannot read the picture folder " + folder;
    return nullptr;
  }
  // Directory iteration has no defined order. Paths compare as text, so 10.png comes before 2.png.
  std::sort(camera->files_.begin(), camera->files_.end());
  // Written as a negation so that NaN is refused too.
  if (!(fps > 0 && fps <= 240)) {
    error = "the picture rate must be above 0 and at most 240";
    return nullptr;
  }
  camera->fps_ = fps;
  // The size is still 0 here, so Load does not resize.
  for (size_t i = 0; i < camera->files_.size() && !camera->latest_; ++i) camera->latest_ = camera->Load(i);
  if (!camera->latest_) {
    error = "no readable picture in " + folder;
    return nullptr;
  }
  camera->width_ = camera->latest_->width;
  camera->height_ = camera->latest_->height;
  // Number 0 stands for the picture just loaded, even if earlier files failed.
  camera->shown_ = 0;
  return camera;
}

std::shared_ptr<const CameraPicture> PictureFolderCamera::Load(size_t index) {
  // A picture whose header is missing, too large or too small to hold a page is skipped
  // before decoding, and so is one the decoder fails on: the camera shows the frame before.
  if (picture_header::CheckFile(files_[index]) != picture_header::Verdict::fits) return nullptr;
  try {
    cv::Mat bgr = cv::imread(files_[index], cv::IMREAD_COLOR);
    if (bgr.empty()) return nullptr;
    // Every picture of one camera has the first one's size.
    if (width_ > 0 && (bgr.cols != width_ || bgr.rows != height_)) cv::resize(bgr, bgr, {width_, height_}, 0, 0, cv::INTER_AREA);
    return PictureFromBgr(bgr, ++serial_);
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::shared_ptr<const CameraPicture> PictureFolderCamera::Latest(double time) {
  // The small term absorbs rounding: 0.29 s at 100 per second multiplies to just under 29 and
  // would otherwise give 28.
  const long long want = static_cast<long long>(std::floor(std::max(0.0, time) * fps_ + 1e-6));
  if (want == shown_) return latest_;
  // Set before loading, so a failed picture is not tried again until the number changes.
  shown_ = want;
  // With 3 files, number 7 loads index 1.
  if (auto picture = Load(static_cast<size_t>(want % static_cast<long long>(files_.size())))) latest_ = std::move(picture);
  return latest_;
}

}  // namespace arbook::opencv
