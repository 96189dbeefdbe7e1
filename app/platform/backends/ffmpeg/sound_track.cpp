/*
 * Decodes a clip's audio stream into one growing vector of interleaved floats. Packets are read in
 * a loop and sent to the decoder, and the drain lambda passes the frames that come out through the
 * resampler onto the vector's end. The loop stops at the end of the input, at the length cap or on
 * cancel. Unless the cap was reached, the decoder is then flushed and drained once more before the
 * samples go into the AudioClip.
 */
#include "platform/backends/ffmpeg/sound_track.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <vector>

#include "platform/backends/ffmpeg/byte_range_input.h"
#include "platform/engine/diagnostics.h"

namespace arbook::ffmpeg {

namespace {

// Owns the library objects, so each early return below frees whatever exists by then; the free
// calls accept members that are still null.
struct Decoding {
  AVCodecContext* codec = nullptr;
  SwrContext* resampler = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  ~Decoding() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    swr_free(&resampler);
    avcodec_free_context(&codec);
  }
};

}  // namespace

AudioClipPtr DecodeSoundTrack(const VideoClip& clip, const std::atomic<bool>& cancel) {
  auto input = ByteRangeInput::Open(clip.path, clip.offset, clip.size);
  if (!input) return nullptr;
  AVFormatContext* fmt = input->format();
  const AVCodec* codec = nullptr;
  const int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (stream < 0 || !codec) return nullptr;
  // Spares the demuxer the other streams; the read loop still checks stream_index, since a packet
  // of another stream may come through.
  for (unsigned i = 0; i < fmt->nb_streams; ++i)
    if (static_cast<int>(i) != stream) fmt->streams[i]->discard = AVDISCARD_ALL;

  Decoding d;
  d.codec = avcodec_alloc_context3(codec);
  if (!d.codec || avcodec_parameters_to_context(d.codec, fmt->streams[stream]->codecpar) < 0) return nullptr;
  d.codec->thread_count = 1;
  if (avcodec_open2(d.codec, codec, nullptr) < 0) return nullptr;
  const int rate = d.codec->sample_rate;
  const int inChannels = d.codec->ch_layout.nb_channels;
  if (rate <= 0 || inChannels <= 0) return nullptr;
  const int channels = inChannels == 1 ? 1 : 2;
  AVChannelLayout outLayout;
  av_channel_layout_default(&outLayout, channels);
  // Input and output rates are equal, so only the sample format and the channel layout are
  // converted.
  if (swr_alloc_set_opts2(&d.resampler, &outLayout, AV_SAMPLE_FMT_FLT, rate, &d.codec->ch_layout,
                          d.codec->sample_fmt, rate, 0, nullptr) < 0 ||
      swr_init(d.resampler) < 0) {
    return nullptr;
  }
  d.frame = av_frame_alloc();
  d.packet = av_packet_alloc();
  if (!d.frame || !d.packet) return nullptr;

  // A frame is one sample per channel: at 48000 Hz the cap is 900 * 48000 = 43200000 frames.
  const auto maxFrames = static_cast<std::size_t>(kMaxSoundSeconds * rate);
  std::vector<float> samples;
  bool full = false;
  auto drain = [&] {
    while (!full && avcodec_receive_frame(d.codec, d.frame) == 0) {
      const int room = swr_get_out_samples(d.resampler, d.frame->nb_samples);
      if (room <= 0) continue;
      const std::size_t at = samples.size();
      // Room is an upper bound, so the vector grows by it and is then trimmed to what arrived:
      // stereo with room 1024 adds 2048 floats, and 1000 converted frames leave 2000 of them. A
      // failed conversion leaves the vector at its former length.
      samples.resize(at + static_cast<std::size_t>(room) * channels);
      auto* out = reinterpret_cast<std::uint8_t*>(samples.data() + at);
      const int got = swr_convert(d.resampler, &out, room, const_cast<const std::uint8_t**>(d.frame->extended_data),
                                  d.frame->nb_samples);
      samples.resize(at + static_cast<std::size_t>(got > 0 ? got : 0) * channels);
      if (samples.size() / channels >= maxFrames) full = true;
    }
  };
  while (!full && !cancel.load(std::memory_order_relaxed)) {
    const int read = av_read_frame(fmt, d.packet);
    if (read < 0) break;
    if (d.packet->stream_index == stream) avcodec_send_packet(d.codec, d.packet);
    av_packet_unref(d.packet);
    drain();
  }
  // A cancelled track is dropped whole, not returned in part.
  if (cancel.load(std::memory_order_relaxed)) return nullptr;
  if (!full) {
    // A null packet tells the decoder that no more input comes, so it releases the frames it still
    // holds.
    avcodec_send_packet(d.codec, nullptr);
    drain();
  }
  if (full) {
    // The last frame may overshoot the cap, which is only checked after each append.
    samples.resize(maxFrames * channels);
    Diagnostics::Report("video: the sound of " + clip.name + " is cut after " +
                        std::to_string(static_cast<int>(kMaxSoundSeconds)) + " s");
  }
  const int frames = static_cast<int>(samples.size() / channels);
  if (frames == 0) return nullptr;
  AudioClipPtr sound = AudioClip::Create(clip.name, frames, channels, rate);
  if (!sound) return nullptr;
  sound->data() = std::move(samples);
  return sound;
}

}  // namespace arbook::ffmpeg
