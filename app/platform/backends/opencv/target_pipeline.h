#pragma once
// Recognition of a data set's targets in a stream of camera frames: a search of the whole data
// set finds and verifies targets, a tracker follows each verified one from frame to frame, and
// while something is tracked the search runs only every few frames and leaves tracked targets
// out. Each target's status follows its own status machine. One pipeline serves one thread.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/backends/opencv/image_target_recognizer.h"
#include "platform/backends/opencv/target_status_machine.h"
#include "platform/backends/opencv/target_tracker.h"

namespace arbook::opencv {

struct PipelineOptions {
  // Frames between searches while some target is tracked (every frame while none is): a
  // further page comes into view is found within about a quarter second at 30 fps, and a
  // tracked page costs a fraction of a search.
  int searchEvery = 8;
  // Off: every frame is searched afresh and nothing is tracked (the baseline to compare with).
  bool track = true;
  StatusTimings timings;
  TrackOptions tracking;
};

struct TargetState {
  int status = TargetStatusMachine::kNoPose;
  // The last pose known (target pixels -> frame pixels); kept while extended tracked.
  cv::Matx33d homography = cv::Matx33d::eye();
  std::array<cv::Point2f, 4> corners{};
  bool verified = false;  // found or followed in the last frame
};

class TargetPipeline {
 public:
  explicit TargetPipeline(std::shared_ptr<const ImageTargetRecognizer> recognizer, PipelineOptions options = {});
  ~TargetPipeline();

  // One 8-bit grey frame taken at `time` seconds (never decreasing).
  void Process(const cv::Mat& grey, double time);
  // Every target back to no pose, nothing tracked, as at the start.
  void Reset();

  // Per target of the data set, in its order.
  const std::vector<TargetState>& states() const { return states_; }
  int tracking() const;  // targets followed by a tracker now
  const ImageTargetRecognizer& recognizer() const { return *recognizer_; }

 private:
  std::shared_ptr<const ImageTargetRecognizer> recognizer_;
  PipelineOptions options_;
  std::vector<TargetState> states_;
  std::vector<TargetStatusMachine> machines_;
  std::vector<std::unique_ptr<TargetTracker>> trackers_;  // null while a target is not followed
  FlowPyramid previous_, current_;
  int framesSinceSearch_ = 0;
};

}  // namespace arbook::opencv
