/*
 * Encodes a synthetic moving picture and a mono tone into an MP4 file. MakeClip sets up both
 * encoders and the muxer, then for each picture first sends the sound due by its end, paints the
 * picture and sends it too. Both kinds of frame go through Encoder::Push, which moves finished
 * packets into the file. Encoder also owns the FFmpeg objects, so an early return releases
 * whatever exists by then. The order is fixed: open the encoders, describe the streams, write the
 * header, send frames, flush, write the trailer.
 */
#include "bench_clip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "demo/sounds.h"

namespace bench {

namespace {

struct Encoder {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* samples = nullptr;
  AVPacket* packet = nullptr;

  // Runs on success and on failure alike; the FFmpeg free calls used here accept pointers that are
  // still null. The file is closed before the format context, because fmt holds its handle. The
  // streams belong to fmt and are not freed separately.
  ~Encoder() {
    av_frame_free(&frame);
    av_frame_free(&samples);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (fmt) {
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }

  // Sends one frame and writes out every packet the encoder has ready; a null frame starts the
  // final flush. Emptying the encoder on each call leaves it ready to accept the next frame.
  // EAGAIN means it wants more input, EOF that the flush is complete, and both count as success.
  bool Push(AVCodecContext* ctx, AVStream* st, AVFrame* f) {
    if (avcodec_send_frame(ctx, f) < 0) return false;
    for (;;) {
      const int r = avcodec_receive_packet(ctx, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // One tick is one picture in the encoder's time base, so this must come before the
      // rescaling.
      if (packet->duration == 0 && ctx->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
      // The muxer may have replaced the stream's time base when the header was written. With
      // 1/12800, for example, picture 3 at 1/25 becomes timestamp 1536.
      av_packet_rescale_ts(packet, ctx->time_base, st->time_base);
      packet->stream_index = st->index;
      // Takes over the packet's data and leaves it blank, so the loop can reuse it without an
      // unref.
      if (av_interleaved_write_frame(fmt, packet) < 0) return false;
    }
  }
};

std::uint8_t Clamp8(double v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Picture i: colour waves that drift, five discs on their own paths, and grain.
void Paint(AVFrame* f, int i, const ClipOptions& clip) {
  const double t = static_cast<double>(i) / clip.fps;
  const int w = clip.width, h = clip.height;
  // The wave is a product of a column term and a row term, so 1280 x 720 needs 2000 sine and
  // cosine calls instead of two for every pixel.
  std::vector<double> cx(w), cy(h);
  for (int x = 0; x < w; ++x) cx[x] = std::sin(x * 0.011 + t * 1.7);
  for (int y = 0; y < h; ++y) cy[y] = std::cos(y * 0.017 - t * 1.1);
  // Seeded from the picture number alone, so the same picture gets the same grain in every run.
  std::uint32_t seed = 2654435761u * static_cast<std::uint32_t>(i + 1);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = f->data[0] + static_cast<std::ptrdiff_t>(y) * f->linesize[0];
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The top three bits give 0 to 7, so the grain adds -4 to 3 and brightness stays within 46
      // to 193.
      row[x] = Clamp8(120 + 70 * cx[x] * cy[y] + static_cast<double>(seed >> 29) - 4);
    }
  }
  // The colour planes have half the width and height (4:2:0), hence the wave is sampled at 2x and
  // 2y.
  for (int y = 0; y < h / 2; ++y) {
    std::uint8_t* u = f->data[1] + static_cast<std::ptrdiff_t>(y) * f->linesize[1];
    std::uint8_t* v = f->data[2] + static_cast<std::ptrdiff_t>(y) * f->linesize[2];
    for (int x = 0; x < w / 2; ++x) {
      u[x] = Clamp8(128 + 40 * cx[2 * x] - 20 * cy[2 * y]);
      v[x] = Clamp8(128 + 35 * cy[2 * y] + 15 * cx[2 * x]);
    }
  }
  for (int d = 0; d < 5; ++d) {
    const double px = w * (0.5 + 0.4 * std::sin(t * (0.7 + 0.2 * d) + d));
    const double py = h * (0.5 + 0.35 * std::cos(t * (0.9 + 0.15 * d) + 2 * d));
    const double r = h * (0.06 + 0.02 * d);
    // The box around the disc is cut to the picture, since in a narrow format the radius, taken
    // from the height, can reach past the sides.
    for (int y = std::max(0, static_cast<int>(py - r)); y < std::min(h, static_cast<int>(py + r) + 1); ++y)
      for (int x = std::max(0, static_cast<int>(px - r)); x < std::min(w, static_cast<int>(px + r) + 1); ++x) {
        if ((x - px) * (x - px) + (y - py) * (y - py) > r * r) continue;
        f->data[0][static_cast<std::ptrdiff_t>(y) * f->linesize[0] + x] = static_cast<std::uint8_t>(60 + 35 * d);
        // Four neighbouring pixels share this sample and write the same value. The third plane
        // keeps the wave's colour.
        f->data[1][static_cast<std::ptrdiff_t>(y / 2) * f->linesize[1] + x / 2] =
            static_cast<std::uint8_t>(90 + 30 * d);
      }
  }
}

}  // namespace

bool MakeClip(const std::filesystem::path& path, const ClipOptions& clip, std::string* codecName, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  const AVCodec* videoCodec = avcodec_find_encoder_by_name("libx264");
  if (!videoCodec) videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!videoCodec || !audioCodec) return fail("no video or AAC encoder");
  if (codecName) *codecName = videoCodec->name;
  std::error_code ec;
  // The error is ignored here; a folder that is missing shows up when the clip file is opened.
  std::filesystem::create_directories(path.parent_path(), ec);

  Encoder e;
  if (avformat_alloc_output_context2(&e.fmt, nullptr, "mp4", path.c_str()) < 0 || !e.fmt) return fail("no mp4 muxer");
  e.video = avcodec_alloc_context3(videoCodec);
  e.video->width = clip.width;
  e.video->height = clip.height;
  // With a tick of 1/fps, a picture's timestamp is simply its index.
  e.video->time_base = AVRational{1, clip.fps};
  e.video->framerate = AVRational{clip.fps, 1};
  e.video->pix_fmt = AV_PIX_FMT_YUV420P;
  e.video->gop_size = clip.fps;
  e.video->bit_rate = 2500000;
  e.video->color_range = AVCOL_RANGE_MPEG;
  e.video->colorspace = AVCOL_SPC_BT709;
  if (std::string(videoCodec->name) == "libx264") {
    av_opt_set(e.video->priv_data, "preset", "veryfast", 0);
    av_opt_set(e.video->priv_data, "crf", "23", 0);
  }
  e.audio = avcodec_alloc_context3(audioCodec);
  e.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
  e.audio->sample_rate = 44100;
  av_channel_layout_default(&e.audio->ch_layout, 1);
  e.audio->bit_rate = 64000;
  e.audio->time_base = AVRational{1, 44100};
  // MP4 keeps the codec parameters in its header, not in the packets, so the flag has to be set
  // before the encoders are opened.
  if (e.fmt->oformat->flags & AVFMT_GLOBALHEADER) {
    e.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    e.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if (avcodec_open2(e.video, videoCodec, nullptr) < 0 || avcodec_open2(e.audio, audioCodec, nullptr) < 0)
    return fail("cannot open the encoders");
  e.videoStream = avformat_new_stream(e.fmt, nullptr);
  e.audioStream = avformat_new_stream(e.fmt, nullptr);
  if (!e.videoStream || !e.audioStream) return fail("cannot add streams");
  // Copied after opening, when the encoder has filled in its extra data.
  avcodec_parameters_from_context(e.videoStream->codecpar, e.video);
  avcodec_parameters_from_context(e.audioStream->codecpar, e.audio);
  e.videoStream->time_base = e.video->time_base;
  e.audioStream->time_base = e.audio->time_base;
  if (avio_open(&e.fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot create the clip file");
  AVDictionary* options = nullptr;
  av_dict_set(&options, "movflags", "+faststart", 0);
  const int header = avformat_write_header(e.fmt, &options);
  av_dict_free(&options);
  if (header < 0) return fail("cannot write the header");

  e.frame = av_frame_alloc();
  e.samples = av_frame_alloc();
  e.packet = av_packet_alloc();
  e.frame->format = AV_PIX_FMT_YUV420P;
  e.frame->width = clip.width;
  e.frame->height = clip.height;
  // A frame size of 0 means the encoder takes blocks of any length.
  const int frameSize = e.audio->frame_size > 0 ? e.audio->frame_size : 1024;
  e.samples->format = AV_SAMPLE_FMT_FLTP;
  e.samples->sample_rate = 44100;
  e.samples->nb_samples = frameSize;
  av_channel_layout_copy(&e.samples->ch_layout, &e.audio->ch_layout);
  if (av_frame_get_buffer(e.frame, 0) < 0 || av_frame_get_buffer(e.samples, 0) < 0) return fail("out of memory");

  const std::vector<float> tone = arbook::demo::NarrationTone(clip.seconds, 44100, 3);
  const auto totalSamples = static_cast<std::int64_t>(tone.size());
  std::int64_t samplePos = 0;
  const int frames = static_cast<int>(std::lround(clip.seconds * clip.fps));
  for (int i = 0; i < frames; ++i) {
    // Keeps sound just ahead of the pictures, compared in whole numbers. At 25 pictures a second
    // and 1024 samples a block, picture 0 is preceded by blocks starting at 0 and 1024; 2048 * 25
    // exceeds 44100 and ends the loop.
    while (samplePos < totalSamples && samplePos * clip.fps <= static_cast<std::int64_t>(i + 1) * 44100) {
      // The encoder may still hold a reference to the last buffer; this copies it if so.
      if (av_frame_make_writable(e.samples) < 0) return fail("audio frame busy");
      const int n = static_cast<int>(std::min<std::int64_t>(frameSize, totalSamples - samplePos));
      auto* dst = reinterpret_cast<float*>(e.samples->data[0]);
      // Zeros pad the last block: of 441000 samples, 680 remain after 430 blocks of 1024, and 344
      // stay silent.
      std::fill_n(dst, frameSize, 0.0f);
      std::copy_n(tone.begin() + samplePos, n, dst);
      e.samples->pts = samplePos;
      if (!e.Push(e.audio, e.audioStream, e.samples)) return fail("audio encoding failed");
      samplePos += n;
    }
    if (av_frame_make_writable(e.frame) < 0) return fail("video frame busy");
    Paint(e.frame, i, clip);
    e.frame->pts = i;
    if (!e.Push(e.video, e.videoStream, e.frame)) return fail("video encoding failed");
  }
  // Encoders hold frames back, so without this flush the end of the clip would be lost. It must
  // precede the trailer, which completes the index.
  if (!e.Push(e.video, e.videoStream, nullptr) || !e.Push(e.audio, e.audioStream, nullptr))
    return fail("flushing the encoders failed");
  if (av_write_trailer(e.fmt) < 0) return fail("cannot finish the clip");
  return true;
}

}  // namespace bench
