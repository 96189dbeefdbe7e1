#include <memory>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/backends/ffmpeg/ffmpeg_backend.h"

namespace arbook::ffmpeg {

// Trouble with a clip shows as a clip without pictures or sound, reported on the diagnostics
// channel; the library's own messages stay quiet.
FfmpegVideoDecoding::FfmpegVideoDecoding(VideoPacing pacing) : pacing_(pacing) { av_log_set_level(AV_LOG_QUIET); }

std::unique_ptr<VideoDecoder> FfmpegVideoDecoding::CreateDecoder() {
  return std::make_unique<FfmpegVideoDecoder>(pacing_);
}

}  // namespace arbook::ffmpeg
