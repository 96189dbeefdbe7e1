#pragma once
// The benchmark's 720p clip, made with libavcodec: H.264 (libx264; MPEG-4 part 2 where that
// encoder is missing) in MP4 with AAC sound, pictures that move over the whole frame (soft
// colour waves, moving discs, a little grain), as an animated page video does.
#include <filesystem>
#include <string>

namespace bench {

struct ClipOptions {
  int width = 1280;
  int height = 720;
  int fps = 25;
  double seconds = 10;
};

// Writes the clip to path; false with a reason. `codec` receives the encoder's name.
bool MakeClip(const std::filesystem::path& path, const ClipOptions& options, std::string* codec, std::string* error);

}  // namespace bench
