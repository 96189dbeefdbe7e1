#pragma once
// The app's demo sounds, synthesised: mono 16-bit samples at kSoundRate.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace arbook::demo {

constexpr int kSoundRate = 44100;

// About 20 s of a gentle tune that loops without a click.
std::vector<std::int16_t> BackgroundMusic();
std::vector<std::int16_t> WaveSound();         // a soft swish up and down
std::vector<std::int16_t> JumpSound();         // a springy rising boing
std::vector<std::int16_t> DanceSound();        // a short happy arpeggio
std::vector<std::int16_t> TitleScanSound();    // a sparkling chime
std::vector<std::int16_t> RecognitionSound();  // a two-note ding

// A narration-like melody of the given length: soft sine notes that wander around a scale.
// Float samples in -1..1 at rate, the same for the same seed.
std::vector<float> NarrationTone(double seconds, int rate, unsigned seed);

// RIFF/WAVE, 16-bit PCM, mono; written atomically.
bool WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples, int rate);

}  // namespace arbook::demo
