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
  const double count = camera->capture_.get(cv::CAP_PROP_FRAME_COUNT);
  if (std::isfinite(count) && count >= 1) camera->frameCount_ = static_cast<long long>(count);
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
  // The picture of the frame time, as a camera shows what is before it now whether or not
  // anyone looked a moment ago: a time far from the picture held seeks instead of decoding
  // every picture between (a tracker stopped for a while must not come back to the past).
  const long long want = static_cast<long long>(std::floor(std::max(0.0, time) * fps_ + 1e-6));
  long long target = frameCount_ > 0 ? want % frameCount_ : want;
  if (target == frameIndex_) return latest_;
  cv::Mat bgr;
  if (!ReadPicture(target, bgr)) {
    // Past the real end (the container's count can be off): the length is known now.
    frameCount_ = std::max<long long>(1, furthestRead_ + 1);
    target = want % frameCount_;
    if (target == frameIndex_ || !ReadPicture(target, bgr)) return latest_;
  }
  latest_ = Convert(bgr);
  return latest_;
}

bool VideoCamera::ReadPicture(long long target, cv::Mat& bgr) {
  // A few pictures ahead are decoded in turn; anything else is a seek.
  constexpr long long kReadAhead = 8;
  long long at = frameIndex_;  // the picture last decoded
  if (at < 0 || target < at || target - at > kReadAhead) {
    if (!capture_.set(cv::CAP_PROP_POS_FRAMES, static_cast<double>(target))) return false;
    at = target - 1;
  }
  // From here on the file's position is that of `at` only while every step succeeds; a
  // failure leaves frameIndex_ impossible, so that the next picture seeks.
  frameIndex_ = -2;
  while (at + 1 < target) {
    if (!capture_.grab()) return false;
    ++at;
  }
  if (!capture_.read(bgr) || bgr.empty()) return false;
  frameIndex_ = target;
  furthestRead_ = std::max(furthestRead_, target);
  return true;
}

}  // namespace arbook::opencv
