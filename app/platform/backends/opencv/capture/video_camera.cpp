#include "platform/backends/opencv/capture/video_camera.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "platform/backends/opencv/capture/bgr_picture.h"

namespace arbook::opencv {

std::unique_ptr<VideoCamera> VideoCamera::OpenDevice(int index, std::string& error) {
  std::unique_ptr<VideoCamera> camera(new VideoCamera());
  camera->device_ = true;
  if (!camera->capture_.open(index, cv::CAP_V4L2)) {
    error = "cannot open video device " + std::to_string(index);
    return nullptr;
  }
  if (!camera->ReadFirst(error)) return nullptr;
  VideoCamera* self = camera.get();
  camera->reader_ = std::thread([self] {
    cv::Mat bgr;
    while (!self->quit_.load()) {
      if (!self->capture_.read(bgr) || bgr.empty()) break;  // unplugged: the last picture stays
      auto picture = self->Convert(bgr);
      std::lock_guard lock(self->mutex_);
      self->latest_ = std::move(picture);
    }
  });
  return camera;
}

std::unique_ptr<VideoCamera> VideoCamera::OpenFile(const std::string& path, std::string& error) {
  std::unique_ptr<VideoCamera> camera(new VideoCamera());
  // FFmpeg alone: the other capture back ends probe devices and plug-ins for a file.
  if (!camera->capture_.open(path, cv::CAP_FFMPEG)) {
    error = "cannot open video " + path;
    return nullptr;
  }
  const double fps = camera->capture_.get(cv::CAP_PROP_FPS);
  if (std::isfinite(fps) && fps > 0 && fps <= 240) camera->fps_ = fps;
  if (!camera->ReadFirst(error)) return nullptr;
  camera->frameIndex_ = 0;
  return camera;
}

VideoCamera::~VideoCamera() {
  quit_ = true;
  if (reader_.joinable()) reader_.join();
}

bool VideoCamera::ReadFirst(std::string& error) {
  cv::Mat bgr;
  if (!capture_.read(bgr) || bgr.empty() || bgr.type() != CV_8UC3) {
    error = "the camera source gives no picture";
    return false;
  }
  width_ = bgr.cols;
  height_ = bgr.rows;
  latest_ = Convert(bgr);
  return true;
}

std::shared_ptr<CameraPicture> VideoCamera::Convert(const cv::Mat& bgr) { return PictureFromBgr(bgr, ++serial_); }

std::shared_ptr<const CameraPicture> VideoCamera::Latest(double time) {
  if (device_) {
    std::lock_guard lock(mutex_);
    return latest_;
  }
  const long long want = static_cast<long long>(std::floor(std::max(0.0, time) * fps_ + 1e-6));
  if (want < frameIndex_) return latest_;
  // Decode up to the frame time's picture, at most a few pictures a frame: after a long frame
  // the video catches up over the next ones instead of holding this one up.
  cv::Mat bgr;
  int reads = 0;
  while (frameIndex_ < want && reads < 8) {
    if (!capture_.read(bgr) || bgr.empty()) {
      // The end: play from the start again, on the frame time's own clock.
      capture_.set(cv::CAP_PROP_POS_FRAMES, 0);
      if (!capture_.read(bgr) || bgr.empty()) return latest_;
      frameIndex_ = want;
      break;
    }
    ++frameIndex_;
    ++reads;
  }
  if (!bgr.empty()) latest_ = Convert(bgr);
  return latest_;
}

}  // namespace arbook::opencv
