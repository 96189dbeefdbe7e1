/*
 * Takes each frame through three steps: existing trackers follow their targets, a search runs if
 * one is due, and the status machines turn "verified in this frame" into a status. states_,
 * machines_ and trackers_ are all indexed by the target's place in the recognizer's list, which is
 * also what a detection's target number refers to.
 */
#include "platform/backends/opencv/target_pipeline.h"

#include <utility>

namespace arbook::opencv {

TargetPipeline::TargetPipeline(std::shared_ptr<const ImageTargetRecognizer> recognizer, PipelineOptions options)
    : recognizer_(std::move(recognizer)), options_(options) {
  const size_t n = recognizer_->targets().size();
  states_.assign(n, {});
  machines_.assign(n, TargetStatusMachine(options_.timings));
  trackers_.resize(n);
}

TargetPipeline::~TargetPipeline() = default;

int TargetPipeline::tracking() const {
  int n = 0;
  for (auto& t : trackers_) n += t && t->active();
  return n;
}

void TargetPipeline::Process(const cv::Mat& grey, double time) {
  if (grey.empty()) return;
  for (auto& s : states_) s.verified = false;
  std::vector<int> followed;
  if (options_.track) {
    // The last frame's pyramid becomes the previous one, so only the new frame's has to be built.
    std::swap(previous_, current_);
    current_.Build(grey, options_.tracking);
    for (size_t t = 0; t < trackers_.size(); ++t) {
      TargetTracker* tracker = trackers_[t].get();
      if (!tracker) continue;
      if (tracker->Track(previous_, grey, current_)) {
        states_[t].verified = true;
        states_[t].homography = tracker->homography();
        states_[t].corners = tracker->corners();
        followed.push_back(static_cast<int>(t));
      } else {
        // A lost target is missing from followed, so the next search looks for it again.
        trackers_[t].reset();
      }
    }
  }
  ++framesSinceSearch_;
  // With searchEvery at 8 and something followed, seven frames pass without a search and the
  // eighth has one.
  if (followed.empty() || framesSinceSearch_ >= options_.searchEvery) {
    framesSinceSearch_ = 0;
    for (TargetDetection& d : recognizer_->Search(grey, followed)) {
      TargetState& s = states_[d.target];
      s.verified = true;
      s.homography = d.homography;
      s.corners = d.corners;
      if (!options_.track) continue;
      auto tracker = std::make_unique<TargetTracker>(recognizer_->targets()[d.target], options_.tracking);
      if (tracker->Start(grey, d)) trackers_[d.target] = std::move(tracker);
    }
  }
  for (size_t t = 0; t < states_.size(); ++t) {
    TargetState& s = states_[t];
    // A target neither shown nor seen leaves its machine untouched.
    if (s.status == TargetStatusMachine::kNoPose && !s.verified) continue;
    // A pose seen once can be predicted (held where it was last seen) until the machine gives up.
    s.status = machines_[t].Update(time, s.verified, true);
    // Once the machine gives up, the target must be found by a search again.
    if (s.status == TargetStatusMachine::kNoPose) trackers_[t].reset();
  }
}

void TargetPipeline::Reset() {
  for (auto& s : states_) s = {};
  for (auto& m : machines_) m.Reset();
  for (auto& t : trackers_) t.reset();
  previous_ = {};
  current_ = {};
  framesSinceSearch_ = 0;
}

}  // namespace arbook::opencv
