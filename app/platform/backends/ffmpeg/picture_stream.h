#pragma once
// PictureStream: the pictures of a clip's video stream, one after the other, decoded with
// libavcodec on the calling thread, and converted on request with libswscale into RGBA pixels
// of any size, row 0 at the bottom. Used by one thread at a time.
#include <cstdint>
#include <memory>

#include "platform/engine/color.h"
#include "platform/media/video_clip.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace arbook::ffmpeg {

class ByteRangeInput;

class PictureStream {
 public:
  // Null when the clip's bytes hold no decodable video stream.
  static std::unique_ptr<PictureStream> Open(const VideoClip& clip);
  ~PictureStream();
  PictureStream(const PictureStream&) = delete;
  PictureStream& operator=(const PictureStream&) = delete;

  // One decoded picture: when it shows, in seconds from the clip's start, [start, end), and
  // its index in the clip.
  struct Picture {
    double start = 0, end = 0;
    long long index = 0;
  };
  // Decodes the next picture; false at the end of the stream or on a decoding error.
  bool Next(Picture& out);
  // Goes back to the key picture at or before `seconds`; Next goes on from there.
  bool Seek(double seconds);
  // Converts the picture Next gave last into width*height pixels at `out`.
  bool Convert(int width, int height, Color32* out);

  double frameRate() const { return frameRate_; }

 private:
  PictureStream() = default;

  std::unique_ptr<ByteRangeInput> input_;
  int stream_ = -1;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  int scalerColorspace_ = -1, scalerRange_ = -1;
  double timeBase_ = 0;
  std::int64_t startPts_ = 0;
  double frameRate_ = 25;
  double lastEnd_ = 0;
  bool flushed_ = false;
};

}  // namespace arbook::ffmpeg
