#include "platform/backends/ffmpeg/picture_stream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>

#include "platform/backends/ffmpeg/byte_range_input.h"

namespace arbook::ffmpeg {

std::unique_ptr<PictureStream> PictureStream::Open(const VideoClip& clip) {
  std::unique_ptr<PictureStream> s(new PictureStream());
  s->input_ = ByteRangeInput::Open(clip.path, clip.offset, clip.size);
  if (!s->input_) return nullptr;
  AVFormatContext* fmt = s->input_->format();
  const AVCodec* codec = nullptr;
  s->stream_ = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (s->stream_ < 0 || !codec) {
    // Containers without a header index name their streams only after a look at the packets.
    if (avformat_find_stream_info(fmt, nullptr) < 0) return nullptr;
    s->stream_ = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (s->stream_ < 0 || !codec) return nullptr;
  }
  const AVStream* st = fmt->streams[s->stream_];
  for (unsigned i = 0; i < fmt->nb_streams; ++i)
    if (static_cast<int>(i) != s->stream_) fmt->streams[i]->discard = AVDISCARD_ALL;
  s->codec_ = avcodec_alloc_context3(codec);
  if (!s->codec_ || avcodec_parameters_to_context(s->codec_, st->codecpar) < 0) return nullptr;
  // One thread: the decoder is itself the worker, and its cost is one core's share.
  s->codec_->thread_count = 1;
  if (avcodec_open2(s->codec_, codec, nullptr) < 0) return nullptr;
  s->frame_ = av_frame_alloc();
  s->packet_ = av_packet_alloc();
  if (!s->frame_ || !s->packet_) return nullptr;
  s->timeBase_ = av_q2d(st->time_base);
  s->startPts_ = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
  if (rate.num > 0 && rate.den > 0) s->frameRate_ = av_q2d(rate);
  return s;
}

PictureStream::~PictureStream() {
  sws_freeContext(scaler_);
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&codec_);
}

bool PictureStream::Next(Picture& out) {
  for (;;) {
    const int r = avcodec_receive_frame(codec_, frame_);
    if (r == 0) {
      const std::int64_t pts = frame_->best_effort_timestamp;
      const double start = pts != AV_NOPTS_VALUE ? static_cast<double>(pts - startPts_) * timeBase_ : lastEnd_;
      out.start = start;
      out.end = start + 1.0 / frameRate_;
      out.index = std::llround(start * frameRate_);
      lastEnd_ = out.end;
      return true;
    }
    if (r != AVERROR(EAGAIN)) return false;
    if (flushed_) return false;
    const int read = av_read_frame(input_->format(), packet_);
    if (read < 0) {
      // The end of the bytes: the pictures the decoder still holds come out after a flush.
      flushed_ = true;
      avcodec_send_packet(codec_, nullptr);
      continue;
    }
    if (packet_->stream_index == stream_) {
      const int sent = avcodec_send_packet(codec_, packet_);
      av_packet_unref(packet_);
      // A damaged packet is skipped; the decoder goes on with the next one.
      if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) return false;
    } else {
      av_packet_unref(packet_);
    }
  }
}

bool PictureStream::Seek(double seconds) {
  const auto ts = startPts_ + static_cast<std::int64_t>(std::floor(seconds / timeBase_));
  if (av_seek_frame(input_->format(), stream_, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
      av_seek_frame(input_->format(), stream_, startPts_, AVSEEK_FLAG_BACKWARD) < 0) {
    return false;
  }
  avcodec_flush_buffers(codec_);
  flushed_ = false;
  lastEnd_ = 0;
  return true;
}

bool PictureStream::Convert(int width, int height, Color32* out) {
  if (width <= 0 || height <= 0 || frame_->width <= 0 || frame_->height <= 0) return false;
  // A new context (another size or format) has its colour details set afresh; the old one
  // has been freed by then.
  SwsContext* scaler = sws_getCachedContext(scaler_, frame_->width, frame_->height,
                                            static_cast<AVPixelFormat>(frame_->format), width, height,
                                            AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (scaler != scaler_) scalerColorspace_ = scalerRange_ = -1;
  scaler_ = scaler;
  if (!scaler_) return false;
  // Untagged pictures are taken as standard-definition video in the limited range.
  const int colorspace = frame_->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
  const int range = frame_->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
  if (colorspace != scalerColorspace_ || range != scalerRange_) {
    const int* coefficients = sws_getCoefficients(colorspace);
    sws_setColorspaceDetails(scaler_, coefficients, range, coefficients, 1, 0, 1 << 16, 1 << 16);
    scalerColorspace_ = colorspace;
    scalerRange_ = range;
  }
  // Rows are written from the last one up, so the picture lands with row 0 at the bottom.
  const int stride = width * static_cast<int>(sizeof(Color32));
  std::uint8_t* dst[4] = {reinterpret_cast<std::uint8_t*>(out) + static_cast<std::size_t>(height - 1) * stride,
                          nullptr, nullptr, nullptr};
  const int dstStride[4] = {-stride, 0, 0, 0};
  return sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, dst, dstStride) == height;
}

}  // namespace arbook::ffmpeg
