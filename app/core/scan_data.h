#pragma once
// One page's media as the page loader hands it to playback.
#include <memory>
#include <string>

#include "platform/media/audio_source.h"
#include "platform/engine/handle.h"
#include "platform/media/video_clip.h"

namespace arbook {

struct ScanData {
  std::string pageName;  // book, underscore, two-digit page: "BK02_05"
  std::shared_ptr<VideoClip> clip;
  Ref<AudioSource> record;  // the user's recording of the page, or none
  float length = 0;         // seconds
};

}  // namespace arbook
