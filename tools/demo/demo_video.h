#pragma once
// Demo page videos: the page name on a coloured background with a little motion, and a
// narration-like melody, encoded with FFmpeg's libraries (MPEG-4 part 2 video, AAC audio, MP4).
#include <filesystem>
#include <string>

#include "platform/engine/color.h"

namespace arbook::demo {

struct DemoVideoOptions {
  std::string title;      // drawn large in the middle, e.g. "BK02_05"
  std::string subtitle;   // drawn smaller below it
  double seconds = 5.0;
  int width = 640;
  int height = 360;
  int fps = 25;
  int sampleRate = 44100;
  Color32 background{70, 130, 180, 255};
  unsigned seed = 1;       // melody and motion
  std::string fontPath;    // empty: the default font; no text when none is found
};

// Encodes the video to path (written to a temporary file and renamed). False with a reason.
bool EncodeDemoVideo(const std::filesystem::path& path, const DemoVideoOptions& options, std::string* error);

}  // namespace arbook::demo
