#include "platform/media/video_player.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace arbook {

void VideoPlayer::SetClip(VideoClipPtr clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void VideoPlayer::Play() {
  // A playing player plays on: telling it to play again does not rewind it.
  if (!clip_ || playing_) return;
  if (!paused_) time_ = 0;
  playing_ = true;
  paused_ = false;
}

void VideoPlayer::Pause() {
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
}

void VideoPlayer::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

void VideoPlayer::SetTime(double t) { time_ = std::clamp(t, 0.0, length()); }

void VideoPlayer::OnFrame() {
  if (!playing_ || !clip_) return;
  time_ += Time::deltaTime();
  const double len = clip_->length;
  if (time_ < len) return;
  if (isLooping && len > 0) {
    time_ = std::fmod(time_, len);
  } else {
    time_ = len;
    playing_ = false;
  }
  // The callback may stop, restart or destroy this player; nothing of it is used afterwards.
  if (loopPointReached) {
    auto callback = loopPointReached;
    callback(*this);
  }
}

}  // namespace arbook
