#pragma once
// VideoPlayer: plays one video clip. Its position advances with frame time; a decoding backend
// reads the clip at that position into the target texture. Play from a stopped player starts
// at the beginning, from a paused one where it paused; a playing one plays on.
#include <functional>

#include "platform/engine/component.h"
#include "platform/media/texture.h"
#include "platform/media/video_clip.h"

namespace arbook {

enum class VideoRenderMode { APIOnly, RenderTexture };

class VideoPlayer : public Component {
 public:
  const char* Kind() const override { return "VideoPlayer"; }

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
  // Moves the position, kept within the clip.
  void SetTime(double t);
  // The clip's length in seconds; 0 without a clip.
  double length() const { return clip_ ? clip_->length : 0; }

  VideoRenderMode renderMode = VideoRenderMode::APIOnly;
  // Where the pictures go when renderMode is RenderTexture.
  TexturePtr targetTexture;
  bool isLooping = false;
  // Called when the end of the clip is reached (also when it loops).
  std::function<void(VideoPlayer&)> loopPointReached;

 protected:
  void OnFrame() override;

 private:
  VideoClipPtr clip_;
  bool playing_ = false, paused_ = false;
  double time_ = 0;
};

}  // namespace arbook
