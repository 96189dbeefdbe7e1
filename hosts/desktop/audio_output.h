#pragma once
// The speakers: an SDL audio device (44.1 kHz, stereo, float) whose callback runs a mixer.
// Without a device the app runs silent; the reason goes to the diagnostics channel.
#include <cstdint>

#include "audio_mixer.h"

namespace arbook::desktop {

class AudioOutput {
 public:
  AudioOutput() = default;
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens and starts the default output device; false (silent) when there is none.
  bool Open();
  void Close();
  bool open() const { return device_ != 0; }
  AudioMixer& mixer() { return mixer_; }

 private:
  AudioMixer mixer_{44100};
  std::uint32_t device_ = 0;
  bool subsystem_ = false;
};

}  // namespace arbook::desktop
