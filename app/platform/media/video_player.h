#pragma once
// VideoPlayer: plays one video clip. It owns the clock: the position advances with frame time
// while it plays, and once a frame its decoder (Service<VideoDecoding>) puts the picture for
// that position into the target texture. Play from a stopped player starts at the beginning
// (Stop puts the position back to 0), from a paused one where it paused; Play while playing
// does nothing. A stopped or paused player shows no new picture, except the one of a seek.
//
// Frame-ready events: with sendFrameReadyEvents on, every picture presented calls the
// handlers, on the main thread, in the player's OnFrame. A handler belongs to a component and
// is dropped when that component is gone.
//
// Sound: the clip's sound track plays through the speakers at the player's position when the
// audio output is Direct, at the volume of track 0; the host's mixer reads sound() and
// soundVolume() once a frame.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/media/audio_clip.h"
#include "platform/media/render_texture.h"
#include "platform/media/video_clip.h"
#include "platform/media/video_decoder.h"

namespace arbook {

enum class VideoRenderMode { APIOnly, RenderTexture };
enum class VideoAudioOutputMode { None, Direct };

class VideoPlayer : public Component {
 public:
  const char* Kind() const override { return "VideoPlayer"; }
  VideoPlayer();
  ~VideoPlayer() override;

  const VideoClipPtr& clip() const { return clip_; }
  // Setting another clip stops the current one.
  void SetClip(VideoClipPtr clip);
  void Play();
  void Pause();
  void Stop();
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  // Seconds from the start of the clip.
  double time() const { return time_; }
  // Moves the position (kept within the clip); the picture there follows in a later frame.
  void SetTime(double t);
  // The clip's length in seconds; 0 without a clip.
  double length() const { return clip_ ? clip_->length : 0; }
  // The index in the clip of the last picture presented; -1 before the first.
  long long frame() const { return frame_; }

  VideoRenderMode renderMode = VideoRenderMode::APIOnly;
  // Where the pictures go when renderMode is RenderTexture.
  RenderTexturePtr targetTexture;
  bool isLooping = false;
  // Called when the end of the clip is reached (also when it loops).
  std::function<void(VideoPlayer&)> loopPointReached;

  bool sendFrameReadyEvents = false;
  using FrameReadyHandler = std::function<void(VideoPlayer& source, long long frameIdx)>;
  // Registers owner's handler; a second call for the same owner replaces the first, so a
  // handler is registered once however often it is added.
  void AddFrameReadyHandler(Component& owner, FrameReadyHandler handler);
  void RemoveFrameReadyHandler(const Component& owner);
  int frameReadyHandlerCount() const { return static_cast<int>(frameReady_.size()); }

  VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::Direct;
  // Volume (0..1) of an audio track; the clips have one, track 0. Other tracks are ignored.
  void SetDirectAudioVolume(int track, float volume);
  float GetDirectAudioVolume(int track) const;
  // The decoded sound track of the clip (null until decoded, or without sound) and the
  // volume it plays at: track 0's with Direct output, 0 with None.
  AudioClipPtr sound() const;
  float soundVolume() const;

 protected:
  void OnFrame() override;
  void OnDestroy() override;

 private:
  struct Handler {
    Ref<Component> owner;
    FrameReadyHandler fn;
  };
  void Seek(double t);
  void FireFrameReady(long long index);

  VideoClipPtr clip_;
  std::unique_ptr<VideoDecoder> decoder_;
  bool playing_ = false, paused_ = false;
  // A seek whose picture has not been presented yet.
  bool seekPending_ = false;
  double time_ = 0;
  long long frame_ = -1;
  float trackVolume_ = 1;
  std::vector<Handler> frameReady_;
};

}  // namespace arbook
