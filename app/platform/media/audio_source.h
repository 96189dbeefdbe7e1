#pragma once
// AudioSource: plays one clip at a time. Its play position advances with frame time, so the
// sim backend and the tests see exactly what a listener would; a real output device mixes
// from the sources' clips at their positions.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/audio_clip.h"
#include "platform/engine/component.h"

namespace arbook {

class AudioSource : public Component {
 public:
  const char* Kind() const override { return "AudioSource"; }

  const AudioClipPtr& clip() const { return clip_; }
  // Setting a clip stops the current one.
  void SetClip(AudioClipPtr clip);
  void Play();     // from the start
  void Pause();    // keeps the position
  void UnPause();  // resumes where it paused
  void Stop();     // back to the start
  // Plays the clip once over whatever plays; several may sound at a time.
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1);
  bool isPlaying() const { return playing_; }
  bool paused() const { return paused_; }
  float time() const { return time_; }
  void SetTime(float t);

  float volume = 1;
  bool loop = false;
  bool mute = false;

  // The effect clips fired with PlayOneShot, newest last (what a listener heard).
  const std::vector<std::string>& oneShots() const { return oneShots_; }

  // A one-shot still sounding: its clip, how far it has played, its own volume scale, and a
  // serial number that tells it from every other one-shot.
  struct OneShot {
    AudioClipPtr clip;
    float time = 0;
    float volumeScale = 1;
    std::uint64_t serial = 0;
  };
  const std::vector<OneShot>& oneShotsPlaying() const { return playingOneShots_; }

 protected:
  void OnFrame() override;

 private:
  AudioClipPtr clip_;
  bool playing_ = false, paused_ = false;
  float time_ = 0;
  std::vector<std::string> oneShots_;
  std::vector<OneShot> playingOneShots_;
};

}  // namespace arbook
