/*
 * Builds sound clips and passes their samples between threads. Create allocates a silent buffer,
 * SetData overwrites part of it and marks it changed, and Samples then copies it into an immutable
 * snapshot that a reader can hold while writing goes on.
 */
#include "platform/media/audio_clip.h"

#include <algorithm>

namespace arbook {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
  if (lengthSamples < 0 || channels <= 0 || frequency <= 0) return nullptr;
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->channels_ = channels;
  c->frequency_ = frequency;
  c->samples_ = lengthSamples;
  c->length_ = static_cast<float>(lengthSamples) / frequency;
  c->data_.assign(static_cast<size_t>(lengthSamples) * channels, 0.0f);
  return c;
}

std::shared_ptr<AudioClip> AudioClip::FromLength(std::string name, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->length_ = std::max(0.0f, seconds);
  // Uses the default 44100 Hz, so 2 seconds counts 88200 samples, though the buffer stays empty.
  c->samples_ = static_cast<int>(c->length_ * c->frequency_);
  return c;
}

bool AudioClip::SetData(const std::vector<float>& interleaved, int offset) {
  if (offset < 0) return false;
  // With 2 channels, an offset of 100 starts at element 200.
  size_t start = static_cast<size_t>(offset) * channels_;
  if (start + interleaved.size() > data_.size()) return false;
  std::copy(interleaved.begin(), interleaved.end(), data_.begin() + static_cast<long>(start));
  changed_ = true;
  return true;
}

std::shared_ptr<const std::vector<float>> AudioClip::Samples() {
  if (changed_ || !published_) {
    // A new vector, because readers may still hold the old one.
    published_ = std::make_shared<const std::vector<float>>(data_);
    changed_ = false;
  }
  return published_;
}

}  // namespace arbook
