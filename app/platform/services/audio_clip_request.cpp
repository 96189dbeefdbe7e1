/*
 * Get starts one read per request and hands the request back at once; the outcome travels through
 * result_, and done_ tells the polling thread when to collect it. Take moves it into outcome_ on
 * the first clip() or error() call after that.
 */
#include "platform/services/audio_clip_request.h"

#include <filesystem>

#include "platform/engine/background_work.h"
#include "platform/media/wav.h"

namespace arbook {

std::string AudioClipRequest::PathOfFileUrl(const std::string& url) {
  constexpr std::string_view scheme = "file://";
  if (url.compare(0, scheme.size(), scheme) != 0) return {};
  return url.substr(scheme.size());
}

std::shared_ptr<AudioClipRequest> AudioClipRequest::Get(const std::string& url, std::uint64_t maxFrames) {
  std::shared_ptr<AudioClipRequest> request(new AudioClipRequest(url));
  const std::string path = PathOfFileUrl(url);
  if (path.empty()) {
    std::promise<Outcome> failed;
    failed.set_value({nullptr, "not a file address: " + url});
    request->result_ = failed.get_future();
    request->done_.store(true, std::memory_order_release);
    return request;
  }
  AudioClipRequest* raw = request.get();
  // The request outlives its worker: its destructor waits for the future.
  request->result_ = std::async(std::launch::async, [raw, path, maxFrames] {
    BackgroundWork::Token working;
    Outcome out;
    std::string why;
    out.clip = ReadWav(path, std::filesystem::path(path).stem().string(), maxFrames, &why);
    if (!out.clip) out.error = "cannot read a WAV clip from " + path + ": " + why;
    raw->done_.store(true, std::memory_order_release);
    return out;
  });
  return request;
}

AudioClipRequest::~AudioClipRequest() {
  if (result_.valid()) result_.wait();
}

void AudioClipRequest::Take() {
  // A future gives its value only once, so taken_ guards the second call.
  if (taken_ || !done()) return;
  outcome_ = result_.get();
  taken_ = true;
}

AudioClipPtr AudioClipRequest::clip() {
  Take();
  return outcome_.clip;
}

const std::string& AudioClipRequest::error() {
  Take();
  return outcome_.error;
}

}  // namespace arbook
