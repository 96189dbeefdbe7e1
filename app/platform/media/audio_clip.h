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
  // Main thread: the samples, interleaved, to read and write (a microphone fills them while it
  // records). Taking them writable marks them changed.
  std::vector<float>& data() {
    changed_ = true;
    return data_;
  }
  const std::vector<float>& data() const { return data_; }
  // Replaces samples from `offset` (per channel); false when they do not fit.
  bool SetData(const std::vector<float>& interleaved, int offset);

  // Main thread: the samples as they are now, for another thread (the audio device's) to read
  // while the main thread goes on writing data(): an immutable copy, made anew only when they
  // changed since the last call.
  std::shared_ptr<const std::vector<float>> Samples();

 private:
  int channels_ = 1, frequency_ = 44100, samples_ = 0;
  float length_ = 0;
  std::vector<float> data_;
  bool changed_ = true;
  std::shared_ptr<const std::vector<float>> published_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace arbook
