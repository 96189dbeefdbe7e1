#pragma once
// FfmpegVideoDecoder: one player's decoder. A picture worker thread decodes the clip ahead of
// the player's position (a few pictures at most) and converts each picture it keeps into the
// target texture's size; the main thread, once a frame, swaps the picture for the player's
// position into the texture (no copy: the texture's old pixels become the next buffer). A
// sound worker decodes the sound track once per clip. Every Open and Seek starts a new
// generation: what was decoded for an earlier one is thrown away, never shown.
//
// Pacing: RealTime never waits: a picture that is not ready yet shows in a later frame, and
// pictures already late when decoded are skipped unconverted. FrameLocked waits in Present
// (bounded) until the picture for the asked position is ready, so that every frame shows
// exactly the picture of its time, however fast frames are stepped.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/video_decoder.h"

namespace arbook::ffmpeg {

enum class VideoPacing { RealTime, FrameLocked };

class FfmpegVideoDecoder final : public VideoDecoder {
 public:
  // Pictures decoded ahead of the player.
  static constexpr std::size_t kAhead = 2;

  explicit FfmpegVideoDecoder(VideoPacing pacing);
  ~FfmpegVideoDecoder() override;

  void Open(const VideoClipPtr& clip) override;
  void Seek(double seconds) override;
  std::optional<long long> Present(double seconds, Texture2D* target) override;
  AudioClipPtr sound() const override;

 private:
  struct Ready {
    long long index = 0;
    double start = 0;
    int width = 0, height = 0;  // of the pixels; 0 when none were wanted
    std::vector<Color32> pixels;
  };
  void Work();
  void StartSound(const VideoClipPtr& clip);
  void StopSound();
  // With the lock held: a new generation, with nothing decoded for it yet.
  void NewGenerationLocked();
  void Recycle(std::vector<Color32>&& buffer);

  const VideoPacing pacing_;
  mutable std::mutex mutex_;
  std::condition_variable wakeWorker_, pictureReady_;
  // Main thread to worker, under the lock.
  std::uint64_t generation_ = 0;
  VideoClipPtr clip_;
  bool reopen_ = false, seek_ = false, quit_ = false;
  double seekTo_ = 0;
  double wanted_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
  // Set by the first Present: until then the worker does not know what size to convert to.
  bool targetKnown_ = false;
  // Worker to main thread, under the lock.
  std::deque<Ready> ready_;
  bool ended_ = false;  // the worker has nothing more for this generation
  std::vector<std::vector<Color32>> spare_;
  AudioClipPtr sound_;
  // Main thread only.
  bool needPicture_ = true;  // nothing presented since the last Open or Seek
  std::thread worker_;
  std::thread soundWorker_;
  std::atomic<bool> soundCancel_{false};
};

}  // namespace arbook::ffmpeg
