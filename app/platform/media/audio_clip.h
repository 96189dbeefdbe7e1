#pragma once
// An audio clip: a name, a length and, when the app has them, its samples (interleaved float
// PCM) for the mixer and the WAV writer.
#include <memory>
#include <string>
#include <vector>

namespace arbook {

class AudioClip {
 public:
  static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
  // A clip known only by its length (for example one that a device plays from a file).
  static std::shared_ptr<AudioClip> FromLength(std::string name, float seconds);

  std::string name;
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  int samples() const { return samples_; }  // per channel
  float length() const { return length_; }
  std::vector<float>& data() { return data_; }
  const std::vector<float>& data() const { return data_; }
  // Replaces samples from `offset` (per channel); false when they do not fit.
  bool SetData(const std::vector<float>& interleaved, int offset);

 private:
  int channels_ = 1, frequency_ = 44100, samples_ = 0;
  float length_ = 0;
  std::vector<float> data_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace arbook
