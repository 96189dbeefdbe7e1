#pragma once
// Video backend with FFmpeg (libavformat).
// Implements:
//   - the video probe service (VideoProbe, media/video_clip.h): the length of the video stream of a
//     container held in a byte range of a file (a stored bundle entry, or a whole file), read
//     from the container's index without decoding a frame.
// Hosts install it through hosts/common.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/media/video_clip.h"

namespace arbook::ffmpeg {

class FfmpegVideoProbe final : public VideoProbe {
 public:
  // Trouble with a clip shows as a missing clip; the library's own messages stay quiet.
  FfmpegVideoProbe();
  std::optional<double> Length(const std::string& path, std::uint64_t offset, std::uint64_t size) const override;
};

std::optional<double> ProbeLength(const std::string& path, std::uint64_t offset, std::uint64_t size);

}  // namespace arbook::ffmpeg
