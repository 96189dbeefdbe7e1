#pragma once
// The video decoding service (Service<VideoDecoding>): a video player's pictures and sound.
// Each player has its own decoder, made by the service. The player owns the clock: it tells
// its decoder where it is, and the decoder puts the picture for that time into the target.
// All calls come from the main thread; a backend may decode on threads of its own.
//
// Backends: the FFmpeg one decodes on a worker thread (backends/ffmpeg); the sim reports
// pictures as time advances and one on the frame after a seek, without pixels (backends/sim).
#include <memory>
#include <optional>

#include "platform/engine/service.h"
#include "platform/media/audio_clip.h"
#include "platform/media/texture.h"
#include "platform/media/video_clip.h"

namespace arbook {

class VideoDecoder {
 public:
  virtual ~VideoDecoder() = default;
  // Decodes `clip` from its start from now on; null closes the decoder. No picture of an
  // earlier clip is put into a target after this call.
  virtual void Open(const VideoClipPtr& clip) = 0;
  // The next picture presented is the one at `seconds` (a seek).
  virtual void Seek(double seconds) = 0;
  // Called once a frame while the player plays or waits for the picture of a seek: the player
  // is at `seconds`. When a picture newer than the last one presented is ready for that time,
  // it goes into `target` (scaled to its size, row 0 at the bottom; null: the pixels are not
  // wanted) and its index in the clip is returned; otherwise nothing.
  virtual std::optional<long long> Present(double seconds, Texture2D* target) = 0;
  // The clip's sound track, whole, once it has been decoded; null before that and for a clip
  // without sound.
  virtual AudioClipPtr sound() const = 0;
};

class VideoDecoding {
 public:
  static constexpr const char* kServiceName = "video decoding";
  virtual ~VideoDecoding() = default;
  virtual std::unique_ptr<VideoDecoder> CreateDecoder() = 0;
};

}  // namespace arbook
