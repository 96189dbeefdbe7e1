/*
 * Runs recognition on a background thread, with one slot for the waiting picture and one for the
 * finished result, both guarded by a mutex. Submit fills the first slot and wakes the thread; Run
 * empties it, works without the lock and fills the second, from which TakeResult collects. A newer
 * picture or result overwrites an unclaimed one, so slow searches drop frames instead of queueing
 * them.
 */
#include "platform/backends/opencv/recognition_worker.h"

#include <opencv2/imgproc.hpp>

namespace arbook::opencv {

CameraViewMeasure MeasureView(const cv::Mat& grey, const SearchSight& sight) {
  CameraViewMeasure m;
  if (grey.empty()) return m;
  m.valid = true;
  m.brightness = static_cast<float>(cv::mean(grey)[0]);
  // Detail at half and at an eighth of the picture's size: blur takes the fine detail and
  // leaves the coarse, so their ratio says how sharp the picture is at any brightness.
  cv::Mat half, eighth, lap;
  cv::resize(grey, half, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
  cv::resize(half, eighth, cv::Size(), 0.25, 0.25, cv::INTER_AREA);
  cv::Laplacian(half, lap, CV_16S);
  const double fine = cv::mean(cv::abs(lap))[0];
  cv::Laplacian(eighth, lap, CV_16S);
  const double coarse = cv::mean(cv::abs(lap))[0];
  m.contrast = static_cast<float>(coarse);
  // The floor keeps a nearly flat picture from dividing by almost nothing; fine 6 over coarse 12
  // gives 0.5.
  m.sharpness = coarse > 0.5 ? static_cast<float>(fine / coarse) : 0.0f;
  m.keypointSpread = static_cast<float>(sight.spread);
  m.candidate = sight.candidate;
  m.candidateSize = static_cast<float>(sight.candidateSize);
  m.candidateTilt = static_cast<float>(sight.candidateTilt);
  return m;
}

RecognitionWorker::RecognitionWorker(std::shared_ptr<const ImageTargetRecognizer> recognizer, PipelineOptions options)
    : pipeline_(std::move(recognizer), options), thread_([this] { Run(); }) {}

RecognitionWorker::~RecognitionWorker() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void RecognitionWorker::Submit(std::shared_ptr<const CameraPicture> picture, double time, std::uint64_t generation) {
  // Run wraps these bytes as rows without padding, so the size must match exactly: 640 x 480 needs
  // 921600.
  if (!picture || picture->width <= 0 || picture->height <= 0 ||
      picture->rgb.size() != size_t(picture->width) * picture->height * 3)
    return;
  {
    std::lock_guard lock(mutex_);
    job_ = Job{std::move(picture), time, generation};
    // One token spans waiting and running work; Run drops it once no newer job waits.
    if (!busy_) busy_ = std::make_unique<BackgroundWork::Token>();
  }
  wake_.notify_one();
}

std::optional<RecognitionResult> RecognitionWorker::TakeResult(std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  if (!result_ || result_->generation != generation) return std::nullopt;
  std::optional<RecognitionResult> out = std::move(result_);
  // A moved-from optional still holds a value, so without this the next call would hand out an
  // emptied result.
  result_.reset();
  return out;
}

void RecognitionWorker::Run() {
  std::uint64_t generation = 0;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return quit_ || job_; });
      // Quitting comes before a waiting job, so the destructor's join waits for at most the
      // picture in hand.
      if (quit_) return;
      job = std::move(*job_);
      job_.reset();
    }
    // A new generation resets the pipeline here, on the thread that uses it, so Submit needs no
    // lock on it.
    if (job.generation != generation) {
      pipeline_.Reset();
      generation = job.generation;
    }
    const CameraPicture& p = *job.picture;
    // The matrix shares the picture's bytes; job keeps them alive, and they are only read.
    const cv::Mat rgb(p.height, p.width, CV_8UC3, const_cast<std::uint8_t*>(p.rgb.data()));
    CameraViewMeasure measure;
    try {
      cv::Mat grey;
      cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
      pipeline_.Process(grey, job.time);
      measure = MeasureView(grey, pipeline_.recognizer().lastSight());
    } catch (const cv::Exception&) {
      // A picture the library cannot work on is passed over like a frame without targets.
    }
    RecognitionResult r;
    r.generation = generation;
    r.serial = p.serial;
    r.width = p.width;
    r.height = p.height;
    r.states = pipeline_.states();
    r.measure = measure;
    std::lock_guard lock(mutex_);
    result_ = std::move(r);
    if (!job_) busy_.reset();
  }
}

}  // namespace arbook::opencv
