/*
 * Finds a clip's length in seconds from container metadata, without decoding for it when the
 * opened input already tells. The first video stream that isn't cover art is picked and its
 * duration preferred over the container's. If that gives nothing, the packets are examined and
 * both steps run again.
 */
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "platform/backends/ffmpeg/byte_range_input.h"
#include "platform/backends/ffmpeg/ffmpeg_backend.h"
#include "platform/media/video_clip.h"

namespace arbook::ffmpeg {

namespace {

// Attached pictures such as cover art count as video streams in the library, so they are passed
// over; -1 means none is left.
int VideoStream(AVFormatContext* fmt) {
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    const AVStream* st = fmt->streams[i];
    if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The clip's length is its video stream's; the container's covers audio padding as well.
std::optional<double> Length(AVFormatContext* fmt, int stream) {
  const AVStream* st = fmt->streams[stream];
  if (st->duration != AV_NOPTS_VALUE && st->duration > 0 && st->time_base.den > 0) {
    // Stream durations count time base ticks: 900000 ticks of 1/90000 s give 10 s.
    return static_cast<double>(st->duration) * av_q2d(st->time_base);
  }
  if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) {
    // The container's duration is in microseconds, so 2500000 gives 2.5 s.
    return static_cast<double>(fmt->duration) / AV_TIME_BASE;
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> ProbeLength(const std::string& path, std::uint64_t offset, std::uint64_t size) {
  auto in = ByteRangeInput::Open(path, offset, size);
  if (!in) return std::nullopt;
  AVFormatContext* fmt = in->format();
  int stream = VideoStream(fmt);
  std::optional<double> length = stream >= 0 ? Length(fmt, stream) : std::nullopt;
  // Containers without a header index (raw streams, some Matroska files) only tell after a look
  // at their packets.
  if (!length) {
    if (avformat_find_stream_info(fmt, nullptr) < 0) return std::nullopt;
    // The look at the packets can add streams, so the earlier index isn't reused.
    stream = VideoStream(fmt);
    if (stream < 0) return std::nullopt;
    length = Length(fmt, stream);
  }
  return length;
}

// The log level is global to the process, not tied to this object.
FfmpegVideoProbe::FfmpegVideoProbe() { av_log_set_level(AV_LOG_QUIET); }

std::optional<double> FfmpegVideoProbe::Length(const std::string& path, std::uint64_t offset,
                                               std::uint64_t size) const {
  return ProbeLength(path, offset, size);
}

}  // namespace arbook::ffmpeg
