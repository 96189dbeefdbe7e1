#pragma once
// Video backend with FFmpeg (libavformat, libavcodec, libswscale, libswresample).
// Implements:
//   - the video probe service (VideoProbe, media/video_clip.h): the length of the video stream of a
//     container held in a byte range of a file (a stored bundle entry, or a whole file), read
//     from the container's index without decoding a frame;
//   - the video decoding service (VideoDecoding, media/video_decoder.h): each player's pictures
//     decoded on a worker thread in step with its clock and put into its target texture, and
//     its sound track decoded for the speakers (ffmpeg_video_decoder.h).
// Hosts install it through hosts/common.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/backends/ffmpeg/ffmpeg_video_decoder.h"
#include "platform/media/video_clip.h"
#include "platform/media/video_decoder.h"

namespace arbook::ffmpeg {

class FfmpegVideoProbe final : public VideoProbe {
 public:
  // Trouble with a clip shows as a missing clip; the library's own messages stay quiet.
  FfmpegVideoProbe();
  std::optional<double> Length(const std::string& path, std::uint64_t offset, std::uint64_t size) const override;
};

std::optional<double> ProbeLength(const std::string& path, std::uint64_t offset, std::uint64_t size);

class FfmpegVideoDecoding final : public VideoDecoding {
 public:
  explicit FfmpegVideoDecoding(VideoPacing pacing);
  std::unique_ptr<VideoDecoder> CreateDecoder() override;
  VideoPacing pacing() const { return pacing_; }

 private:
  VideoPacing pacing_;
};

}  // namespace arbook::ffmpeg
