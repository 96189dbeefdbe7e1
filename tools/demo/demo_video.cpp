/*
 * Renders a short clip in memory and encodes it to an MP4 file. A still background is painted once
 * on a canvas and converted to YUV planes; each frame copies those planes, draws a moving ball and
 * a progress bar on them, and goes to the video encoder. Audio chunks are fed in the same loop,
 * slightly ahead of the picture, and both encoders write through one muxer. The order is fixed:
 * open the encoders, write the header, push frames, flush, write the trailer, close, and then
 * rename the temporary file to its final name.
 */
#include "demo/demo_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <system_error>

#include "demo/canvas.h"
#include "demo/file_output.h"
#include "demo/sounds.h"
#include "demo/text_painter.h"

namespace arbook::demo {

namespace {

struct Yuv {
  std::uint8_t y, u, v;
};

// BT.601, limited range: what MPEG-4 players assume by default.
Yuv ToYuv(Color32 c) {
  // The three luma weights add up to 219, so white gives 16 + 219 = 235 and black gives 16. The
  // chroma weights cancel out for greys, which leaves u and v at 128.
  const double r = c.r, g = c.g, b = c.b;
  auto clamp8 = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
  return {clamp8(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255),
          clamp8(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255),
          clamp8(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)};
}

// The three planes of one picture; frames start as a copy of the still background.
struct Planes {
  // y holds w * h bytes; u and v hold a quarter of that, one sample for each 2 x 2 block of
  // pixels. Both sizes must be even, which EncodeDemoVideo checks before any picture is built.
  int w = 0, h = 0;
  std::vector<std::uint8_t> y, u, v;

  void FromCanvas(const Canvas& c) {
    w = c.width();
    h = c.height();
    y.assign(static_cast<std::size_t>(w) * h, 0);
    u.assign(static_cast<std::size_t>(w / 2) * (h / 2), 0);
    v.assign(u.size(), 0);
    // Canvas rows count from the bottom, video rows from the top.
    for (int row = 0; row < h; ++row) {
      for (int x = 0; x < w; ++x) y[static_cast<std::size_t>(row) * w + x] = ToYuv(c.Get(x, h - 1 - row)).y;
    }
    for (int row = 0; row < h / 2; ++row) {
      for (int x = 0; x < w / 2; ++x) {
        int su = 0, sv = 0;
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) {
            const Yuv p = ToYuv(c.Get(2 * x + dx, h - 1 - (2 * row + dy)));
            su += p.u;
            sv += p.v;
          }
        }
        // Adding 2 before dividing by 4 rounds to nearest: samples 100, 101, 101, 101 sum to 403
        // and give 101, where plain division would give 100.
        u[static_cast<std::size_t>(row) * (w / 2) + x] = static_cast<std::uint8_t>((su + 2) / 4);
        v[static_cast<std::size_t>(row) * (w / 2) + x] = static_cast<std::uint8_t>((sv + 2) / 4);
      }
    }
  }

  // A filled box in top-down pixel coordinates.
  void Box(int x0, int y0, int x1, int y1, Yuv c) {
    // Edges are rounded down to even numbers so the luma box covers whole chroma samples, then
    // clipped to the picture. x1 and y1 are exclusive; a box that ends up empty draws nothing.
    x0 = std::clamp(x0 & ~1, 0, w);
    x1 = std::clamp(x1 & ~1, 0, w);
    y0 = std::clamp(y0 & ~1, 0, h);
    y1 = std::clamp(y1 & ~1, 0, h);
    for (int row = y0; row < y1; ++row) std::fill_n(y.begin() + row * w + x0, x1 - x0, c.y);
    for (int row = y0 / 2; row < y1 / 2; ++row) {
      std::fill_n(u.begin() + row * (w / 2) + x0 / 2, (x1 - x0) / 2, c.u);
      std::fill_n(v.begin() + row * (w / 2) + x0 / 2, (x1 - x0) / 2, c.v);
    }
  }

  // A filled circle in top-down coordinates, clipped to the picture. A pixel belongs to it when
  // its centre, at +0.5, lies within r. The chroma sample shared by four pixels takes the disc's
  // colour as soon as one of them is covered, so colour can reach one pixel past the luma edge.
  void Disc(double cx, double cy, double r, Yuv c) {
    for (int row = std::max(0, static_cast<int>(cy - r)); row < std::min(h, static_cast<int>(cy + r) + 1); ++row) {
      for (int x = std::max(0, static_cast<int>(cx - r)); x < std::min(w, static_cast<int>(cx + r) + 1); ++x) {
        const double dx = x + 0.5 - cx, dy = row + 0.5 - cy;
        if (dx * dx + dy * dy > r * r) continue;
        y[static_cast<std::size_t>(row) * w + x] = c.y;
        u[static_cast<std::size_t>(row / 2) * (w / 2) + x / 2] = c.u;
        v[static_cast<std::size_t>(row / 2) * (w / 2) + x / 2] = c.v;
      }
    }
  }
};

// Scales brightness and makes the result opaque. Factors above 1 are allowed, since channels are
// clamped: 180 becomes 135 at 0.75, while 240 at 1.2 stops at 255.
Color32 Shade(Color32 c, double f) {
  auto ch = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v * f, 0.0, 255.0)); };
  return {ch(c.r), ch(c.g), ch(c.b), 255};
}

// Paints everything that stays the same throughout the clip. Canvas rows count from the bottom, so
// the gradient runs from 0.75 of the colour at the bottom to almost 1.2 at the top, and the dark
// band fills the lowest 14 percent.
Canvas Background(const DemoVideoOptions& options) {
  Canvas c(options.width, options.height, options.background);
  for (int y = 0; y < options.height; ++y) {
    const Color32 row = Shade(options.background, 0.75 + 0.45 * y / options.height);
    for (int x = 0; x < options.width; ++x) c.At(x, y) = row;
  }
  c.FillRect(0, 0, options.width, options.height * 0.14, Shade(options.background, 0.55));
  const std::string font = options.fontPath.empty() ? DefaultFontPath() : options.fontPath;
  if (auto painter = font.empty() ? nullptr : TextPainter::Load(font)) {
    auto place = [&](const std::string& text, int size, int centreY, Color32 colour) {
      if (text.empty()) return;
      const TextMask m = painter->Render(text, size);
      // The text is centred on centreY, and top is its upper edge because y grows upward here.
      // That is also why top - 3 puts the shadow below the text. At height 360 the title has size
      // 72 and centre 208.
      const int left = (options.width - m.width) / 2, top = centreY + m.height / 2;
      c.BlendMask(m.alpha, m.width, m.height, left + 3, top - 3, Color32{0, 0, 0, 255});
      c.BlendMask(m.alpha, m.width, m.height, left, top, colour);
    };
    place(options.title, options.height / 5, options.height * 58 / 100, Color32{255, 255, 255, 255});
    place(options.subtitle, options.height / 12, options.height * 36 / 100, Color32{255, 240, 200, 255});
  }
  return c;
}

// Owns every FFmpeg object of one encoding run, so each early return in EncodeDemoVideo releases
// them. The pointers start as null, which FFmpeg's free functions accept, so a partly built
// encoder can be destroyed too.
struct Encoder {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* samples = nullptr;
  AVPacket* packet = nullptr;
  bool fileOpen = false;

  ~Encoder() {
    av_frame_free(&frame);
    av_frame_free(&samples);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (fmt) {
      // Freeing the format context does not close its output, so the file has to be closed first,
      // while fmt still exists.
      if (fileOpen) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }

  // Sends one frame (or null to flush) and writes whatever packets come out.
  bool Push(AVCodecContext* ctx, AVStream* st, AVFrame* f) {
    // Each call drains the encoder completely, so it has room for the next frame. EAGAIN means it
    // wants more input, and EOF ends the drain after a null frame.
    if (avcodec_send_frame(ctx, f) < 0) return false;
    while (true) {
      const int r = avcodec_receive_packet(ctx, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // Without a duration the container gives the last video frame none, and players drop it.
      if (packet->duration == 0 && ctx->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
      // Timestamps arrive in encoder units, but the muxer may have chosen another stream time base
      // when the header was written. Rescaling has to come after the duration is set, because that
      // 1 means one frame in encoder units.
      av_packet_rescale_ts(packet, ctx->time_base, st->time_base);
      packet->stream_index = st->index;
      // The muxer takes over the packet's data and leaves the packet blank, so the same one can be
      // received into again.
      if (av_interleaved_write_frame(fmt, packet) < 0) return false;
    }
  }
};

}  // namespace

bool EncodeDemoVideo(const std::filesystem::path& path, const DemoVideoOptions& options, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  // Odd sizes are refused because the chroma planes are exactly half as wide and half as high as
  // the picture.
  if (options.width <= 0 || options.height <= 0 || options.width % 2 || options.height % 2 || options.fps <= 0 || options.seconds <= 0) {
    return fail("bad video size or length");
  }
  const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!videoCodec || !audioCodec) return fail("FFmpeg has no MPEG-4 or AAC encoder");

  std::error_code ec;
  // A failure here is not reported at once; it shows up when the file is opened for writing.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path temp = TempPathFor(path);

  Encoder e;
  // The format is named explicitly, so it does not depend on the extension of the temporary name.
  if (avformat_alloc_output_context2(&e.fmt, nullptr, "mp4", temp.c_str()) < 0 || !e.fmt) return fail("no mp4 muxer");

  e.video = avcodec_alloc_context3(videoCodec);
  e.video->width = options.width;
  e.video->height = options.height;
  // With one tick per frame, a frame's pts is simply its number. The audio time base does the same
  // for samples.
  e.video->time_base = AVRational{1, options.fps};
  e.video->framerate = AVRational{options.fps, 1};
  e.video->pix_fmt = AV_PIX_FMT_YUV420P;
  e.video->gop_size = options.fps;  // a key frame every second keeps seeking cheap
  e.video->max_b_frames = 0;
  e.video->bit_rate = 500000;
  e.video->thread_count = 1;
  // These tags must match the conversion in ToYuv, or players will show shifted colours.
  e.video->color_range = AVCOL_RANGE_MPEG;
  e.video->colorspace = AVCOL_SPC_SMPTE170M;
  e.audio = avcodec_alloc_context3(audioCodec);
  e.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
  e.audio->sample_rate = options.sampleRate;
  av_channel_layout_default(&e.audio->ch_layout, 1);
  e.audio->bit_rate = 64000;
  e.audio->time_base = AVRational{1, options.sampleRate};
  // MP4 keeps codec setup data in its header instead of in the stream. The flag must be set before
  // avcodec_open2, which then produces that data, and the parameters are copied to the streams
  // only afterwards.
  if (e.fmt->oformat->flags & AVFMT_GLOBALHEADER) {
    e.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    e.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if (avcodec_open2(e.video, videoCodec, nullptr) < 0) return fail("cannot open the video encoder");
  if (avcodec_open2(e.audio, audioCodec, nullptr) < 0) return fail("cannot open the audio encoder");

  e.videoStream = avformat_new_stream(e.fmt, nullptr);
  e.audioStream = avformat_new_stream(e.fmt, nullptr);
  if (!e.videoStream || !e.audioStream) return fail("cannot add streams");
  avcodec_parameters_from_context(e.videoStream->codecpar, e.video);
  avcodec_parameters_from_context(e.audioStream->codecpar, e.audio);
  e.videoStream->time_base = e.video->time_base;
  e.audioStream->time_base = e.audio->time_base;

  if (avio_open(&e.fmt->pb, temp.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot create the video file");
  e.fileOpen = true;
  // Once the file is open, failures go through here instead of fail, so the half-written temporary
  // file is closed and removed. Clearing fileOpen tells the destructor that the file is already
  // closed.
  auto abandon = [&](const char* why) {
    avio_closep(&e.fmt->pb);
    e.fileOpen = false;
    std::filesystem::remove(temp, ec);
    return fail(why);
  };
  // The index goes first, so a player (and the length probe) finds it without a seek to the end.
  AVDictionary* muxOptions = nullptr;
  av_dict_set(&muxOptions, "movflags", "+faststart", 0);
  const int header = avformat_write_header(e.fmt, &muxOptions);
  av_dict_free(&muxOptions);
  if (header < 0) return abandon("cannot write the video header");

  e.frame = av_frame_alloc();
  e.samples = av_frame_alloc();
  e.packet = av_packet_alloc();
  e.frame->format = AV_PIX_FMT_YUV420P;
  e.frame->width = options.width;
  e.frame->height = options.height;
  // Known only after the encoder is open. An encoder that reports 0 takes any chunk size, so 1024
  // is used.
  const int frameSize = e.audio->frame_size > 0 ? e.audio->frame_size : 1024;
  e.samples->format = AV_SAMPLE_FMT_FLTP;
  e.samples->sample_rate = options.sampleRate;
  e.samples->nb_samples = frameSize;
  av_channel_layout_copy(&e.samples->ch_layout, &e.audio->ch_layout);
  if (av_frame_get_buffer(e.frame, 0) < 0 || av_frame_get_buffer(e.samples, 0) < 0) return abandon("out of memory");

  Planes still;
  still.FromCanvas(Background(options));
  const std::vector<float> tone = NarrationTone(options.seconds, options.sampleRate, options.seed);

  const int frames = static_cast<int>(std::lround(options.seconds * options.fps));
  const auto totalSamples = static_cast<std::int64_t>(tone.size());
  const Yuv ball = ToYuv(Color32{255, 214, 64, 255});
  const Yuv bar = ToYuv(Color32{255, 255, 255, 255});
  std::int64_t samplePos = 0;
  for (int i = 0; i < frames; ++i) {
    // Audio runs ahead of the picture it belongs to, so the muxer can interleave as it goes.
    while (samplePos < totalSamples && samplePos * options.fps <= static_cast<std::int64_t>(i + 1) * options.sampleRate) {
      // The encoder may still hold a reference to the previous buffer; this makes a private copy
      // in that case, so queued audio is not overwritten. The video frame below needs the same.
      if (av_frame_make_writable(e.samples) < 0) return abandon("audio frame busy");
      const int n = static_cast<int>(std::min<std::int64_t>(frameSize, totalSamples - samplePos));
      auto* dst = reinterpret_cast<float*>(e.samples->data[0]);
      // Silence pads the last chunk when the encoder accepts only full frames; otherwise
      // nb_samples is cut to n.
      std::fill_n(dst, frameSize, 0.0f);
      std::copy_n(tone.begin() + samplePos, n, dst);
      e.samples->nb_samples = (n < frameSize && (audioCodec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)) ? n : frameSize;
      e.samples->pts = samplePos;
      if (!e.Push(e.audio, e.audioStream, e.samples)) return abandon("audio encoding failed");
      samplePos += n;
    }

    if (av_frame_make_writable(e.frame) < 0) return abandon("video frame busy");
    Planes p = still;
    const double t = static_cast<double>(i) / options.fps;
    const double phase = t * 1.3 + options.seed % 7;
    // The lowest centre, 0.815, plus the radius, 0.045, is 0.86 of the height, exactly where the
    // dark band begins, so the ball bounces on it. Sideways it swings between 0.12 and 0.88 of the
    // width.
    p.Disc(options.width * (0.5 + 0.38 * std::sin(phase)), options.height * (0.815 - 0.12 * std::abs(std::sin(phase * 2.2))),
           options.height * 0.045, ball);
    // Using i + 1 makes the bar reach full width on the last frame. With 125 frames at width 640,
    // the first frame gives 5, which Box rounds down to 4.
    const int barEnd = static_cast<int>(options.width * (i + 1) / static_cast<double>(frames));
    p.Box(0, options.height - 8, barEnd, options.height, bar);
    // Encoder rows may be padded, so linesize can exceed the width and the planes are copied row
    // by row.
    for (int row = 0; row < options.height; ++row) {
      std::copy_n(p.y.begin() + row * options.width, options.width, e.frame->data[0] + row * e.frame->linesize[0]);
    }
    for (int row = 0; row < options.height / 2; ++row) {
      std::copy_n(p.u.begin() + row * (options.width / 2), options.width / 2, e.frame->data[1] + row * e.frame->linesize[1]);
      std::copy_n(p.v.begin() + row * (options.width / 2), options.width / 2, e.frame->data[2] + row * e.frame->linesize[2]);
    }
    e.frame->pts = i;
    if (!e.Push(e.video, e.videoStream, e.frame)) return abandon("video encoding failed");
  }
  // A null frame makes each encoder hand over what it still holds. This must happen before the
  // trailer, which completes the index.
  if (!e.Push(e.video, e.videoStream, nullptr) || !e.Push(e.audio, e.audioStream, nullptr)) {
    return abandon("flushing the encoders failed");
  }
  if (av_write_trailer(e.fmt) < 0) return abandon("cannot finish the video file");
  avio_closep(&e.fmt->pb);
  e.fileOpen = false;
  // The file is closed before the rename, so buffered bytes are on their way to disk and the final
  // name never refers to a half-written video.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return fail("cannot move the video into place");
  }
  return true;
}

}  // namespace arbook::demo
