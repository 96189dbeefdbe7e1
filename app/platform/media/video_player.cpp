#include "platform/media/video_player.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace arbook {

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

namespace {
// A player that starts or moves shows a new picture in the frames that follow.
void WakeFrames() {
  if (Engine* engine = Engine::Current()) engine->WantFrame();
}
}  // namespace

void VideoPlayer::SetClip(VideoClipPtr clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
  frame_ = -1;
  seekPending_ = false;
  if (clip_ && !decoder_) decoder_ = Service<VideoDecoding>::Current().CreateDecoder();
  if (decoder_) decoder_->Open(clip_);
}

void VideoPlayer::Play() {
  // A playing player plays on: telling it to play again does not rewind it.
  if (!clip_ || playing_) return;
  playing_ = true;
  paused_ = false;
  WakeFrames();
}

void VideoPlayer::Pause() {
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
}

void VideoPlayer::Stop() {
  const bool moved = time_ != 0 || seekPending_;
  playing_ = false;
  paused_ = false;
  seekPending_ = false;
  time_ = 0;
  // The decoder goes back to the start now, so that a later Play shows the first picture
  // without a wait; a stopped player presents nothing until then.
  if (moved && decoder_ && clip_) decoder_->Seek(0);
}

void VideoPlayer::SetTime(double t) {
  if (!clip_) return;
  Seek(std::clamp(t, 0.0, length()));
}

void VideoPlayer::Seek(double t) {
  time_ = t;
  seekPending_ = true;
  if (decoder_) decoder_->Seek(t);
  WakeFrames();
}

void VideoPlayer::AddFrameReadyHandler(Component& owner, FrameReadyHandler handler) {
  RemoveFrameReadyHandler(owner);
  frameReady_.push_back({Ref<Component>(&owner), std::move(handler)});
}

void VideoPlayer::RemoveFrameReadyHandler(const Component& owner) {
  std::erase_if(frameReady_, [&](const Handler& h) { return !h.owner || h.owner.get() == &owner; });
}

void VideoPlayer::SetDirectAudioVolume(int track, float volume) {
  if (track == 0) trackVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

float VideoPlayer::GetDirectAudioVolume(int track) const { return track == 0 ? trackVolume_ : 0.0f; }

AudioClipPtr VideoPlayer::sound() const { return decoder_ && clip_ ? decoder_->sound() : nullptr; }

float VideoPlayer::soundVolume() const {
  return audioOutputMode == VideoAudioOutputMode::Direct ? trackVolume_ : 0.0f;
}

void VideoPlayer::OnFrame() {
  if (!clip_) return;
  const double len = clip_->length;
  bool ended = false;
  if (playing_) {
    time_ += Time::deltaTime();
    if (time_ >= len) {
      ended = true;
      if (isLooping && len > 0) {
        Seek(std::fmod(time_, len));
      } else {
        time_ = len;
      }
    }
  }
  // A playing or seeking player shows a new picture soon: the host keeps the frames coming.
  if (playing_ || seekPending_) WakeFrames();
  if (decoder_ && (playing_ || seekPending_)) {
    Texture2D* target = renderMode == VideoRenderMode::RenderTexture ? targetTexture.get() : nullptr;
    if (auto index = decoder_->Present(time_, target)) {
      seekPending_ = false;
      frame_ = *index;
      FireFrameReady(*index);
    }
  }
  if (!ended) return;
  if (!isLooping || len <= 0) playing_ = false;
  // The callback may stop, restart or destroy this player; nothing of it is used afterwards.
  if (loopPointReached) {
    auto callback = loopPointReached;
    callback(*this);
  }
}

void VideoPlayer::FireFrameReady(long long index) {
  if (!sendFrameReadyEvents || frameReady_.empty()) return;
  // A handler may add or remove handlers, or stop this player: it runs on a copy of the list,
  // and a handler whose owner went meanwhile is skipped.
  std::vector<Handler> handlers = frameReady_;
  Ref<Component> self(this);
  for (const Handler& h : handlers) {
    if (!self) return;
    if (h.owner) h.fn(*this, index);
  }
}

void VideoPlayer::OnDestroy() {
  // The decoder's threads end here, with the player, not when the last handle lets go.
  decoder_.reset();
}

}  // namespace arbook
