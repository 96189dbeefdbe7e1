#include "platform/backends/ffmpeg/ffmpeg_video_decoder.h"

#include <chrono>

#include "platform/backends/ffmpeg/picture_stream.h"
#include "platform/backends/ffmpeg/sound_track.h"
#include "platform/engine/diagnostics.h"

namespace arbook::ffmpeg {

namespace {
// A FrameLocked frame waits at most this long for its picture, so a stuck file cannot hang
// the frame loop.
constexpr auto kLockedWait = std::chrono::seconds(2);
// A picture starting this little after the asked position counts as due (rounding of times).
constexpr double kEarly = 1e-4;
// RealTime skips at most this many late pictures in a row, so a decoder slower than the clip
// still shows a picture now and then.
constexpr int kMaxSkipped = 4;
}  // namespace

FfmpegVideoDecoder::FfmpegVideoDecoder(VideoPacing pacing) : pacing_(pacing) {}

FfmpegVideoDecoder::~FfmpegVideoDecoder() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wakeWorker_.notify_all();
  if (worker_.joinable()) worker_.join();
  StopSound();
}

void FfmpegVideoDecoder::NewGenerationLocked() {
  ++generation_;
  for (Ready& r : ready_) Recycle(std::move(r.pixels));
  ready_.clear();
  ended_ = false;
}

void FfmpegVideoDecoder::Recycle(std::vector<Color32>&& buffer) {
  if (buffer.empty() || spare_.size() > kAhead + 1) return;
  spare_.push_back(std::move(buffer));
}

void FfmpegVideoDecoder::Open(const VideoClipPtr& clip) {
  StopSound();
  {
    std::lock_guard lock(mutex_);
    NewGenerationLocked();
    clip_ = clip;
    reopen_ = true;
    seek_ = false;
    wanted_ = 0;
    sound_ = nullptr;
  }
  needPicture_ = true;
  wakeWorker_.notify_all();
  if (clip && !worker_.joinable()) worker_ = std::thread([this] { Work(); });
  if (clip) StartSound(clip);
}

void FfmpegVideoDecoder::Seek(double seconds) {
  {
    std::lock_guard lock(mutex_);
    NewGenerationLocked();
    seek_ = true;
    seekTo_ = seconds;
    wanted_ = seconds;
  }
  needPicture_ = true;
  wakeWorker_.notify_all();
}

std::optional<long long> FfmpegVideoDecoder::Present(double seconds, Texture2D* target) {
  std::unique_lock lock(mutex_);
  if (!clip_) return std::nullopt;
  wanted_ = seconds;
  targetWidth_ = target ? target->width() : 0;
  targetHeight_ = target ? target->height() : 0;
  targetKnown_ = true;
  wakeWorker_.notify_all();

  std::optional<Ready> pick;
  const auto deadline = std::chrono::steady_clock::now() + kLockedWait;
  for (;;) {
    // The newest picture that is due; the ones before it are passed over.
    while (!ready_.empty() && ready_.front().start <= seconds + kEarly) {
      if (pick) Recycle(std::move(pick->pixels));
      pick = std::move(ready_.front());
      ready_.pop_front();
    }
    // After an Open or a Seek the first picture shows at once, even a little early.
    if (!pick && needPicture_ && !ready_.empty()) {
      pick = std::move(ready_.front());
      ready_.pop_front();
    }
    // A picture still queued starts later than `seconds`: everything due has been seen.
    const bool complete = !ready_.empty() || ended_;
    if (pacing_ == VideoPacing::RealTime || complete) break;
    wakeWorker_.notify_all();
    if (pictureReady_.wait_until(lock, deadline) == std::cv_status::timeout) break;
  }
  if (!pick) return std::nullopt;
  // After the swap the picture's buffer holds the texture's old pixels, reused for a later one.
  if (target && pick->width == target->width() && pick->height == target->height()) target->SwapPixels32(pick->pixels);
  Recycle(std::move(pick->pixels));
  needPicture_ = false;
  return pick->index;
}

AudioClipPtr FfmpegVideoDecoder::sound() const {
  std::lock_guard lock(mutex_);
  return sound_;
}

void FfmpegVideoDecoder::StartSound(const VideoClipPtr& clip) {
  soundCancel_ = false;
  soundWorker_ = std::thread([this, clip] {
    AudioClipPtr sound = DecodeSoundTrack(*clip, soundCancel_);
    std::lock_guard lock(mutex_);
    if (!soundCancel_ && clip_ == clip) sound_ = std::move(sound);
  });
}

void FfmpegVideoDecoder::StopSound() {
  soundCancel_ = true;
  if (soundWorker_.joinable()) soundWorker_.join();
}

void FfmpegVideoDecoder::Work() {
  std::unique_ptr<PictureStream> stream;
  std::uint64_t generation = 0;
  double skipUntil = -1;  // pictures ending by then are before a seek's position
  bool atEnd = true;
  int skipped = 0;
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (generation != generation_) {
      generation = generation_;
      if (reopen_) {
        reopen_ = false;
        VideoClipPtr clip = clip_;
        lock.unlock();
        stream.reset();
        if (clip) {
          stream = PictureStream::Open(*clip);
          if (!stream) Diagnostics::Report("video: cannot decode the pictures of " + clip->name);
        }
        lock.lock();
        skipUntil = -1;
      }
      if (seek_ && generation == generation_) {
        seek_ = false;
        const double to = seekTo_;
        lock.unlock();
        const bool sought = stream && stream->Seek(to);
        lock.lock();
        skipUntil = sought ? to : -1;
      }
      atEnd = !stream;
      skipped = 0;
      if (generation == generation_) {
        ended_ = atEnd;
        pictureReady_.notify_all();
      }
      continue;
    }
    if (atEnd || ready_.size() >= kAhead || !targetKnown_) {
      wakeWorker_.wait(lock);
      continue;
    }
    const double wanted = wanted_;
    const int width = targetWidth_, height = targetHeight_;
    std::vector<Color32> buffer;
    if (!spare_.empty()) {
      buffer = std::move(spare_.back());
      spare_.pop_back();
    }
    lock.unlock();

    PictureStream::Picture picture;
    const bool got = stream->Next(picture);
    bool keep = false;
    if (got) {
      const bool beforeSeek = picture.end <= skipUntil;
      const bool late = pacing_ == VideoPacing::RealTime && picture.end <= wanted && skipped < kMaxSkipped;
      keep = !beforeSeek && !late;
      if (late && !beforeSeek) ++skipped;
      if (keep) {
        skipped = 0;
        if (width > 0 && height > 0) {
          buffer.resize(static_cast<std::size_t>(width) * height);
          if (!stream->Convert(width, height, buffer.data())) keep = false;
        }
      }
    }

    lock.lock();
    if (generation != generation_) {
      Recycle(std::move(buffer));
      continue;
    }
    if (!got) {
      atEnd = true;
      ended_ = true;
      Recycle(std::move(buffer));
      pictureReady_.notify_all();
      continue;
    }
    if (!keep) {
      Recycle(std::move(buffer));
      continue;
    }
    Ready r;
    r.index = picture.index;
    r.start = picture.start;
    if (width > 0 && height > 0) {
      r.width = width;
      r.height = height;
      r.pixels = std::move(buffer);
    } else {
      Recycle(std::move(buffer));
    }
    ready_.push_back(std::move(r));
    pictureReady_.notify_all();
  }
}

}  // namespace arbook::ffmpeg
