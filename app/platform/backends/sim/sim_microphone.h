#pragma once
// Sim backend of the microphone service (MicrophoneService, media/microphone_service.h).
// Implements:
//   - a microphone that hears silence or a sine tone of kSineAmplitude (HearSine, HearSilence:
//     the driver's `mic sine HZ` and `mic silence`), from the next poll on;
//   - captures filled as frame time passes: each poll adds the samples of its dt, so after t
//     seconds of frames a capture at rate r holds floor(t × r) samples (at most the clip's);
//   - a device without a microphone (SetPresent(false)): Start reports NoMicrophone.
#include "platform/media/microphone_service.h"

namespace arbook {

class SimMicrophone final : public MicrophoneService {
 public:
  static constexpr float kSineAmplitude = 0.5f;

  MicrophoneCapture Start(int seconds, int frequency) override;
  void End() override;
  bool IsRecording() const override { return recording_; }
  int Position() const override { return position_; }
  void Poll(float dt) override;

  void HearSine(double hz);
  void HearSilence() { hz_ = 0; }
  // The tone heard now, 0 for silence.
  double hearing() const { return hz_; }
  void SetPresent(bool present) { present_ = present; }
  // How many captures were started, for tests.
  int startCount() const { return startCount_; }
  // Back to the start state: present, silent, no capture, none started.
  void Reset();

 private:
  bool present_ = true;
  double hz_ = 0;
  AudioClipPtr clip_;
  bool recording_ = false;
  int position_ = 0;
  double heardSeconds_ = 0;  // of the running capture
  double phase_ = 0;         // of the tone, in turns, kept across polls and tone changes
  int startCount_ = 0;
};

}  // namespace arbook
