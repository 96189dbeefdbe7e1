#pragma once
// AudioMixer: what the speakers play. The main thread hands it a snapshot of the playing
// sources once a frame; the audio device's thread mixes from the snapshot's positions,
// advancing them by what it writes, so sound keeps flowing between frames.
//
// Output is interleaved stereo float at the device's rate. A mono clip plays on both sides;
// clips at another rate are stepped through at their own rate (linear in between). Each voice
// is scaled by its volume, voices are summed, and the sum is clamped to -1..1.
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/media/audio_clip.h"

namespace arbook {
class Engine;
}

namespace arbook::desktop {

struct AudioVoice {
  std::uintptr_t id = 0;  // the source it came from
  AudioClipPtr clip;
  double position = 0;  // seconds into the clip
  float volume = 1;     // 0 for a muted source, which still moves on
  bool loop = false;
};

class AudioMixer {
 public:
  static constexpr int kChannels = 2;
  // How far the frame clock and the device may drift apart before a voice jumps to where its
  // source says it is, rather than playing on smoothly.
  static constexpr double kResyncSeconds = 0.1;

  explicit AudioMixer(int outputRate = 44100) : rate_(outputRate) {}

  // Main thread: what plays from now on. A voice of the same source and clip that is already
  // playing near the given position keeps its own position, unless its source went back.
  void Submit(std::vector<AudioVoice> voices);
  // Audio thread: writes `frames` stereo frames to `out`.
  void Mix(float* out, int frames);

  int rate() const { return rate_; }
  // The playing, enabled sources of the engine's loaded scenes, and the sound tracks of its
  // playing video players (at their track-0 volume; silent with no audio output).
  static std::vector<AudioVoice> Snapshot(Engine& engine);

 private:
  struct Playing {
    std::uintptr_t id;
    AudioClipPtr clip;
    // The clip's samples as they were handed over; the main thread may write the clip's own.
    std::shared_ptr<const std::vector<float>> samples;
    double frame;      // in clip frames
    double submitted;  // where the source said it was, in clip frames
    float volume;
    bool loop;
    bool done;
  };
  void MixOne(Playing& v, float* out, int frames) const;

  int rate_;
  std::mutex mutex_;
  std::vector<Playing> playing_;
};

}  // namespace arbook::desktop
