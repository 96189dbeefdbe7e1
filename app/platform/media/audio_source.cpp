/*
 * Advances play positions by frame time and asks the engine for the frames that takes. Play,
 * UnPause and PlayOneShot wake a frame; OnFrame then moves the main clip and the one-shots and
 * schedules a frame for when a sound ends. Stop and Pause leave the one-shots sounding.
 */
#include "platform/media/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace arbook {

namespace {
// A sound that starts needs a frame of its own to be followed to its end.
void WakeFrames() {
  if (Engine* engine = Engine::Current()) engine->WantFrame();
}
}  // namespace

void AudioSource::SetClip(AudioClipPtr clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::Play() {
  if (!clip_) return;
  time_ = 0;
  playing_ = true;
  paused_ = false;
  WakeFrames();
}

void AudioSource::Pause() {
  // Pausing a stopped source does nothing, so a later UnPause cannot start it.
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  playing_ = true;
  WakeFrames();
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  if (!clip) return;
  // One counter serves every source, so serials differ across sources too.
  static std::uint64_t nextSerial = 1;
  oneShots_.push_back(clip->name);
  playingOneShots_.push_back({std::move(clip), 0, volumeScale, nextSerial++});
  WakeFrames();
}

void AudioSource::SetTime(float t) {
  if (!clip_) return;
  time_ = std::clamp(t, 0.0f, clip_->length());
}

void AudioSource::OnFrame() {
  if (!playingOneShots_.empty()) {
    for (OneShot& shot : playingOneShots_) shot.time += Time::deltaTime();
    // Finished shots go first, so the waits requested below are above zero.
    std::erase_if(playingOneShots_, [](const OneShot& shot) { return shot.time >= shot.clip->length(); });
    // The speakers play on between frames; a frame is due only when a sound ends.
    for (const OneShot& shot : playingOneShots_) Engine::Current()->WantFrameIn(shot.clip->length() - shot.time);
  }
  if (!playing_ || !clip_) return;
  time_ += Time::deltaTime();
  const float len = clip_->length();
  if (time_ < len) {
    if (!loop) Engine::Current()->WantFrameIn(len - time_);
    return;
  }
  if (loop && len > 0) {
    // Keeps the overshoot: 2.5 s into a 2 s clip resumes at 0.5. A zero-length loop stops instead,
    // as fmod by zero gives NaN.
    time_ = std::fmod(time_, len);
  } else {
    time_ = 0;
    playing_ = false;
  }
}

}  // namespace arbook
