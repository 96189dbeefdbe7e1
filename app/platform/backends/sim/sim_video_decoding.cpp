/*
 * Plays video without pictures: a decoder turns the player's position into a picture index and
 * reports it when it changes. Clips and seeks are logged in the SimVideoDecoding that created the
 * decoder, which must outlive it.
 */
#include "platform/backends/sim/sim_video_decoding.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace arbook {

class SimVideoDecoder final : public VideoDecoder {
 public:
  explicit SimVideoDecoder(SimVideoDecoding& owner) : owner_(owner) {}

  void Open(const VideoClipPtr& clip) override {
    owner_.opened_.push_back(clip ? clip->name : std::string());
    open_ = clip != nullptr;
    shown_ = -1;
    seekFrame_ = -1;
  }

  void Seek(double seconds) override {
    owner_.seeks_.push_back(seconds);
    seekFrame_ = CurrentFrame();
  }

  std::optional<long long> Present(double seconds, Texture2D*) override {
    if (!open_) return std::nullopt;
    const bool seeking = seekFrame_ >= 0;
    // A seek made in engine frame 10 is answered from frame 11 on, even when the picture index is
    // unchanged.
    if (seeking && CurrentFrame() <= seekFrame_) return std::nullopt;
    // The small addend absorbs rounding: a product a hair under 7 still gives picture 7, not 6.
    const auto index = static_cast<long long>(std::floor(seconds * SimVideoDecoding::kFrameRate + 1e-9));
    if (!seeking && index == shown_) return std::nullopt;
    seekFrame_ = -1;
    shown_ = index;
    return index;
  }

  AudioClipPtr sound() const override { return nullptr; }

 private:
  static long long CurrentFrame() {
    Engine* engine = Engine::Current();
    return engine ? engine->frameCount() : 0;
  }

  SimVideoDecoding& owner_;
  bool open_ = false;
  long long shown_ = -1;
  long long seekFrame_ = -1;
};

std::unique_ptr<VideoDecoder> SimVideoDecoding::CreateDecoder() { return std::make_unique<SimVideoDecoder>(*this); }

void SimVideoDecoding::Reset() {
  opened_.clear();
  seeks_.clear();
}

}  // namespace arbook
