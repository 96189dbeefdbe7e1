#pragma once
// The recognizer's thread: the main thread hands it the newest camera picture (a newer one
// replaces a picture still waiting, so the camera never queues up) and picks up the newest
// result between frames; neither side ever waits for the other's work. A new generation (the
// tracker stopped and started again) resets the pipeline before the next picture, and results
// of an older generation are not handed out.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/backends/opencv/target_pipeline.h"
#include "platform/engine/background_work.h"
#include "platform/media/camera_frames.h"
#include "platform/services/camera_view_measure.h"

namespace arbook::opencv {

struct RecognitionResult {
  std::uint64_t generation = 0;
  std::uint64_t serial = 0;  // the camera picture's
  int width = 0, height = 0;
  std::vector<TargetState> states;  // per target of the data set
  CameraViewMeasure measure;        // of this picture
};

// Brightness, contrast and sharpness of a grey picture, and what the recognizer's last search
// saw in it.
CameraViewMeasure MeasureView(const cv::Mat& grey, const SearchSight& sight);

class RecognitionWorker {
 public:
  RecognitionWorker(std::shared_ptr<const ImageTargetRecognizer> recognizer, PipelineOptions options = {});
  ~RecognitionWorker();
  RecognitionWorker(const RecognitionWorker&) = delete;
  RecognitionWorker& operator=(const RecognitionWorker&) = delete;

  // Main thread. `time` is the picture's frame time in seconds.
  void Submit(std::shared_ptr<const CameraPicture> picture, double time, std::uint64_t generation);
  std::optional<RecognitionResult> TakeResult(std::uint64_t generation);

 private:
  struct Job {
    std::shared_ptr<const CameraPicture> picture;
    double time = 0;
    std::uint64_t generation = 0;
  };
  void Run();

  TargetPipeline pipeline_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;
  std::optional<Job> job_;
  std::optional<RecognitionResult> result_;
  // Held from a picture's hand-over until its result is ready, so a host that steps frames
  // faster than real time paces them while recognition is behind.
  std::unique_ptr<BackgroundWork::Token> busy_;
  std::thread thread_;
};

}  // namespace arbook::opencv
