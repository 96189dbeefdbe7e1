#pragma once
// SDL2 backend of the microphone service (MicrophoneService, media/microphone_service.h).
// Implements:
//   - captures from the default capture device (SDL_OpenAudioDevice with iscapture set), one
//     channel of float samples at the rate asked for, SDL converting from what the device has;
//   - the device's samples handed from SDL's audio thread to the main thread under a lock and
//     copied into the clip by Poll (and by End, for the last ones), so the clip is written on
//     the main thread only;
//   - no audio system, no capture device or a device that will not open: Start reports
//     NoMicrophone (the reason goes to the diagnostics channel) and nothing else changes.
// The device is open only while a capture runs.
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/media/microphone_service.h"

namespace arbook::sdl {

class SdlMicrophone final : public MicrophoneService {
 public:
  SdlMicrophone() = default;
  ~SdlMicrophone() override;
  SdlMicrophone(const SdlMicrophone&) = delete;
  SdlMicrophone& operator=(const SdlMicrophone&) = delete;

  MicrophoneCapture Start(int seconds, int frequency) override;
  void End() override;
  bool IsRecording() const override { return device_ != 0; }
  int Position() const override { return position_; }
  void Poll(float dt) override;

 private:
  static void Callback(void* user, std::uint8_t* stream, int bytes);
  // Moves what the device has delivered into the clip; closes the device once it is full.
  void Drain();
  void CloseDevice();

  std::uint32_t device_ = 0;
  bool subsystem_ = false;
  AudioClipPtr clip_;
  int position_ = 0;

  std::mutex mutex_;
  std::vector<float> delivered_;  // guarded by mutex_
  std::size_t wanted_ = 0;        // guarded by mutex_: samples the clip still takes
};

}  // namespace arbook::sdl
