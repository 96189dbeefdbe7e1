#pragma once
// A camera source over OpenCV's video capture: a video device, whose pictures a thread of its
// own takes as they come (the newest one is handed out), or a video file, which shows the
// picture of the frame time asked for (looped), however long ago it was last asked.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <opencv2/videoio.hpp>

#include "platform/backends/opencv/capture/camera_source.h"

namespace arbook::opencv {

class VideoCamera : public CameraSource {
 public:
  static std::unique_ptr<VideoCamera> OpenDevice(int index, std::string& error);
  static std::unique_ptr<VideoCamera> OpenFile(const std::string& path, std::string& error);
  ~VideoCamera() override;

  std::shared_ptr<const CameraPicture> Latest(double time) override;
  int width() const override { return width_; }
  int height() const override { return height_; }

 private:
  VideoCamera() = default;
  std::shared_ptr<CameraPicture> Convert(const cv::Mat& bgr);
  bool ReadFirst(std::string& error);
  // Decodes picture `target` of the file into bgr; false past its end.
  bool ReadPicture(long long target, cv::Mat& bgr);

  cv::VideoCapture capture_;
  bool device_ = false;
  double fps_ = 30;
  long long frameIndex_ = -1;  // of the file picture held
  long long frameCount_ = 0;   // of the file, 0 while unknown
  long long furthestRead_ = 0;
  int width_ = 0, height_ = 0;
  std::uint64_t serial_ = 0;
  std::mutex mutex_;
  std::shared_ptr<const CameraPicture> latest_;
  std::atomic<bool> quit_{false};
  std::thread reader_;
};

}  // namespace arbook::opencv
