#pragma once
// Video backend with FFmpeg (libavformat).
// Implements:
//   - VideoClip's length probe (platform/video_clip.h): the length of the video stream of a
//     container held in a byte range of a file (a stored bundle entry, or a whole file), read
//     from the container's index without decoding a frame.
// Install() once from a host's main or a test fixture.
#include <cstdint>
#include <optional>
#include <string>

namespace arbook::ffmpeg {

void Install();

std::optional<double> ProbeLength(const std::string& path, std::uint64_t offset, std::uint64_t size);

}  // namespace arbook::ffmpeg
