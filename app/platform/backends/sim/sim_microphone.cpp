/*
 * Generates microphone input from frame time: Start makes an empty clip and resets the counters,
 * and Poll fills it up to the sample due by now, stopping when it is full.
 */
#include "platform/backends/sim/sim_microphone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace arbook {

MicrophoneCapture SimMicrophone::Start(int seconds, int frequency) {
  // Comes before the checks, so even a refused request ends the running capture.
  End();
  if (!ValidRequest(seconds, frequency)) return MicrophoneCapture::Failed(CaptureFailure::BadRequest);
  if (!present_) return MicrophoneCapture::Failed(CaptureFailure::NoMicrophone);
  clip_ = AudioClip::Create("microphone", seconds * frequency, 1, frequency);
  if (!clip_) return MicrophoneCapture::Failed(CaptureFailure::BadRequest);
  recording_ = true;
  position_ = 0;
  heardSeconds_ = 0;
  phase_ = 0;
  ++startCount_;
  return {clip_, CaptureFailure::None};
}

// The clip and position stay, so what was captured can still be read.
void SimMicrophone::End() { recording_ = false; }

void SimMicrophone::HearSine(double hz) { hz_ = std::max(0.0, hz); }

void SimMicrophone::Poll(float dt) {
  if (!recording_ || !clip_ || dt <= 0) return;
  heardSeconds_ += dt;
  const int rate = clip_->frequency();
  const int total = clip_->samples();
  // The small margin keeps 3 s of 1/60 s frames at exactly 3 s worth of samples.
  const double due = std::floor(heardSeconds_ * rate + 1e-6);
  // Limited to the clip's length while still a double, so a huge time step cannot overflow the
  // int.
  const int target = static_cast<int>(std::min<double>(due, total));
  auto& data = clip_->data();
  const double step = hz_ / rate;
  for (int i = position_; i < target; ++i) {
    data[static_cast<size_t>(i)] =
        hz_ > 0 ? static_cast<float>(kSineAmplitude * std::sin(2 * std::numbers::pi * phase_)) : 0.0f;
    phase_ += step;
    // Keeps the phase within one turn, so precision holds over long captures. At 440 Hz and 16000
    // samples a second, each step is 0.0275 turns.
    phase_ -= std::floor(phase_);
  }
  position_ = std::max(position_, target);
  if (position_ >= total) recording_ = false;
}

void SimMicrophone::Reset() { *this = SimMicrophone{}; }

}  // namespace arbook
