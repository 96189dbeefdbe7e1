#pragma once
// Audio clips requested by address, the way web requests are: a WAV file named by a "file://"
// address is read and decoded on a worker thread; the app polls done() once per frame.
//
//   auto request = AudioClipRequest::Get(url);
//   while (!request->done()) co_await NextFrame();
//   AudioClipPtr clip = request->clip();   // null when it failed; error() says why
//
// Only local files are served. A missing file, or one that is not 16-bit (or 8-bit) PCM WAV,
// gives no clip.
#include <atomic>
#include <cstdint>
#include <limits>
#include <future>
#include <memory>
#include <string>

#include "platform/media/audio_clip.h"

namespace arbook {

class AudioClipRequest {
 public:
  // A file whose header declares more than maxFrames frames gives no clip, unread.
  static std::shared_ptr<AudioClipRequest> Get(const std::string& url,
                                               std::uint64_t maxFrames = std::numeric_limits<std::uint64_t>::max());
  ~AudioClipRequest();

  const std::string& url() const { return url_; }
  bool done() const { return done_.load(std::memory_order_acquire); }
  // The clip, named after the file without its extension, once done(); null until then and
  // on failure.
  AudioClipPtr clip();
  // Why there is no clip; empty while running and on success.
  const std::string& error();

  // The local path a "file://" address names; empty for any other address.
  static std::string PathOfFileUrl(const std::string& url);

 private:
  struct Outcome {
    AudioClipPtr clip;
    std::string error;
  };
  explicit AudioClipRequest(std::string url) : url_(std::move(url)) {}
  void Take();

  std::string url_;
  std::atomic<bool> done_{false};
  std::future<Outcome> result_;
  Outcome outcome_;
  bool taken_ = false;
};

using AudioClipRequestPtr = std::shared_ptr<AudioClipRequest>;

}  // namespace arbook
