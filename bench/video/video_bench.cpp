// The page-video path at 720p: a VideoPlayer with the FFmpeg decoder plays a clip into a
// 1280 x 720 render texture, frame by frame at the clip's rate (frame-locked, so that every
// picture is decoded, converted and handed to the texture), against a bare libavcodec loop
// that decodes the same clip's video packets and nothing more. Both are measured in CPU time
// of the whole process, in turns, median of the runs.
//
//   bench_video [--clip FILE] [--reps R]
// Without --clip, a 10 s 1280 x 720 clip at 25 pictures a second is made with libavcodec
// (H.264 when the encoder is there, else MPEG-4 part 2; AAC sound), moving over the whole
// picture as an animated page does (bench_clip.h); a demo-like still clip is measured after
// it, printed without a goal.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_clip.h"
#include "common/ratio.h"
#include "demo/demo_video.h"
#include "hosts/common/host_platform.h"
#include "platform/backends/ffmpeg/byte_range_input.h"
#include "platform/backends/ffmpeg/ffmpeg_backend.h"
#include "platform/engine/engine.h"
#include "platform/media/video_player.h"

namespace {

namespace fs = std::filesystem;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The player path: every frame of the clip's rate, from the first picture to the end.
struct PlayerRun {
  long long pictures = 0;
  long long changedTexture = 0;
};

PlayerRun PlayThrough(const arbook::VideoClipPtr& clip, double fps) {
  arbook::Engine engine;
  auto texture = arbook::RenderTexture::Create(1280, 720);
  auto* player = engine.CreateObject("VideoManager")->AddComponent<arbook::VideoPlayer>();
  auto* owner = engine.CreateObject("Scan")->AddComponent<arbook::Component>();
  PlayerRun run;
  player->renderMode = arbook::VideoRenderMode::RenderTexture;
  player->targetTexture = texture;
  player->sendFrameReadyEvents = true;
  player->AddFrameReadyHandler(*owner, [&](arbook::VideoPlayer&, long long) { ++run.pictures; });
  player->SetClip(clip);
  player->Play();
  const auto dt = static_cast<float>(1.0 / fps);
  std::uint64_t revision = texture->revision();
  while (player->isPlaying()) {
    engine.Step(dt);
    if (texture->revision() != revision) ++run.changedTexture;
    revision = texture->revision();
  }
  return run;
}

// The floor: demux and decode the video stream, one thread, pictures dropped as they come.
long long BareDecode(const arbook::VideoClip& clip) {
  auto in = arbook::ffmpeg::ByteRangeInput::Open(clip.path, clip.offset, clip.size);
  if (!in) return -1;
  AVFormatContext* fmt = in->format();
  const AVCodec* codec = nullptr;
  const int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream < 0 || !codec) return -1;
  for (unsigned i = 0; i < fmt->nb_streams; ++i)
    if (static_cast<int>(i) != stream) fmt->streams[i]->discard = AVDISCARD_ALL;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(ctx, fmt->streams[stream]->codecpar);
  ctx->thread_count = 1;
  long long frames = 0;
  if (avcodec_open2(ctx, codec, nullptr) == 0) {
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
      while (avcodec_receive_frame(ctx, frame) == 0) ++frames;
    };
    while (av_read_frame(fmt, pkt) >= 0) {
      if (pkt->stream_index == stream && avcodec_send_packet(ctx, pkt) == 0) drain();
      av_packet_unref(pkt);
    }
    avcodec_send_packet(ctx, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&pkt);
  }
  avcodec_free_context(&ctx);
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path clipPath;
  int reps = 7;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--clip" && i + 1 < argc) clipPath = argv[++i];
    else if (a == "--reps" && i + 1 < argc) reps = std::max(1, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: bench_video [--clip FILE] [--reps R]\n");
      return 2;
    }
  }
  arbook::InstallLibraryBackends();
  arbook::ffmpeg::FfmpegVideoDecoding decoding(arbook::ffmpeg::VideoPacing::FrameLocked);
  arbook::Service<arbook::VideoDecoding>::Install(&decoding);

  fs::path work;
  std::string codec = "given";
  if (clipPath.empty()) {
    work = fs::temp_directory_path() / ("arbook-bench-video-" + std::to_string(std::random_device{}()));
    clipPath = work / "BK01_01.mp4";
    std::string error;
    if (!bench::MakeClip(clipPath, bench::ClipOptions{}, &codec, &error)) {
      std::fprintf(stderr, "cannot make the clip: %s\n", error.c_str());
      return 1;
    }
  }
  arbook::VideoClipPtr clip = arbook::VideoClip::FromFile(clipPath.string());
  if (!clip) {
    std::fprintf(stderr, "no video in %s\n", clipPath.c_str());
    return 1;
  }
  double fps = 25;
  {
    auto in = arbook::ffmpeg::ByteRangeInput::Open(clip->path, clip->offset, clip->size);
    const int stream = in ? av_find_best_stream(in->format(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    if (stream >= 0) {
      const AVRational r = in->format()->streams[stream]->avg_frame_rate;
      if (r.num > 0 && r.den > 0) fps = av_q2d(r);
    }
  }

  const long long decoded = BareDecode(*clip);
  const PlayerRun check = PlayThrough(clip, fps);
  if (decoded <= 0 || check.pictures < decoded - 1) {
    std::fprintf(stderr, "the player showed %lld pictures of %lld\n", check.pictures, decoded);
    return 1;
  }

  std::vector<double> ours, floor;
  for (int i = 0; i < reps; ++i) {
    double t = CpuSeconds();
    BareDecode(*clip);
    floor.push_back(CpuSeconds() - t);
    t = CpuSeconds();
    PlayThrough(clip, fps);
    ours.push_back(CpuSeconds() - t);
  }
  std::sort(ours.begin(), ours.end());
  std::sort(floor.begin(), floor.end());
  const double player = ours[ours.size() / 2], bare = floor[floor.size() / 2];
  std::printf("clip %s (%s): %.1f s, %lld pictures at %.3g a second, shown %lld, texture changed %lld times\n",
              clipPath.c_str(), codec.c_str(), clip->length, decoded, fps, check.pictures, check.changedTexture);
  bench::PrintPair("720p into the render texture (CPU)", player, "bare decode", bare);
  bench::Ratio("video_720p_cpu_share", player / clip->length, "<=", 0.25);
  bench::Ratio("video_720p_vs_bare_decode", player / bare, "<=", 1.5);
  if (!work.empty()) {
    // For the record, no goal: a clip like the demo's (MPEG-4 part 2, a still picture but for
    // a ball and a bar) decodes almost for nothing, so the fixed cost of the colour conversion
    // (about a quarter of a millisecond a 720p picture) dominates there.
    const fs::path still = work / "still.mp4";
    arbook::demo::DemoVideoOptions options;
    options.title = "BK01_01";
    options.seconds = 10;
    options.width = 1280;
    options.height = 720;
    arbook::VideoClipPtr stillClip;
    if (arbook::demo::EncodeDemoVideo(still, options, nullptr)) stillClip = arbook::VideoClip::FromFile(still.string());
    if (stillClip) {
      std::vector<double> o, b;
      for (int i = 0; i < reps; ++i) {
        double t = CpuSeconds();
        BareDecode(*stillClip);
        b.push_back(CpuSeconds() - t);
        t = CpuSeconds();
        PlayThrough(stillClip, 25);
        o.push_back(CpuSeconds() - t);
      }
      std::sort(o.begin(), o.end());
      std::sort(b.begin(), b.end());
      bench::PrintPair("demo-like still clip, mpeg4 (no goal)", o[o.size() / 2], "bare decode", b[b.size() / 2]);
    }
    fs::remove_all(work);
  }
  return 0;
}
