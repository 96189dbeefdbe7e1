/*
 * Builds each sound by mixing sine notes, or writing samples directly, into a zeroed float buffer
 * that is then turned into 16-bit samples. Note does the mixing and Bell stacks three Notes; both
 * add to what is already there, so overlapping notes sum and ToPcm must come last to bring the
 * level into range. NarrationTone skips that step and returns the floats. WriteWav is separate and
 * wraps finished samples in a header.
 */
#include "demo/sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "demo/file_output.h"

namespace arbook::demo {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Equal temperament around note 69 = 440 Hz: 12 steps double the frequency, so 81 gives 880 Hz.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

std::vector<float> Silence(double seconds, int rate = kSoundRate) {
  return std::vector<float>(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0f);
}

// A soft note that starts and ends at zero inside [start, start + length), so that notes never
// click and a tune made of them loops cleanly.
void Note(std::vector<float>& out, double start, double length, double freq, double amp, int rate = kSoundRate,
          double decay = 2.5, double vibrato = 0.0) {
  const auto first = static_cast<std::size_t>(std::lround(start * rate));
  const auto count = static_cast<std::size_t>(std::lround(length * rate));
  const double attack = 0.012, release = std::min(0.04, length / 3);
  double phase = 0;
  // A note that runs past the buffer is cut there before its fade ends, so callers size the buffer
  // to hold the end of the last note.
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double env = std::exp(-decay * t);
    if (t < attack) env *= t / attack;
    if (t > length - release) env *= std::max(0.0, (length - t) / release);
    const double f = freq * (1.0 + vibrato * std::sin(kTwoPi * 5.0 * t));
    // Phase is summed sample by sample because vibrato changes f; sin(kTwoPi * f * t) would not
    // follow a moving pitch.
    phase += kTwoPi * f / rate;
    const double v = std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase);
    // 1.33 is the sum of the three weights (1 + 0.25 + 0.08), so one note on its own never exceeds
    // amp.
    out[first + i] += static_cast<float>(amp * env * v / 1.33);
  }
}

// Bell-like partials for chimes.
void Bell(std::vector<float>& out, double start, double length, double freq, double amp) {
  Note(out, start, length, freq, amp, kSoundRate, 5.0);
  Note(out, start, length * 0.6, freq * 2.76, amp * 0.35, kSoundRate, 9.0);
  Note(out, start, length * 0.4, freq * 5.4, amp * 0.15, kSoundRate, 14.0);
}

std::vector<std::int16_t> ToPcm(const std::vector<float>& in) {
  float peak = 0;
  for (float v : in) peak = std::max(peak, std::abs(v));
  // Only loud mixes are scaled: a peak of 1.9 gives gain 0.5, while a peak of 0.4 keeps gain 1 and
  // stays quiet.
  const float gain = peak > 0.95f ? 0.95f / peak : 1.0f;
  std::vector<std::int16_t> out(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(in[i] * gain, -1.0f, 1.0f) * 32767.0f));
  }
  return out;
}

}  // namespace

std::vector<std::int16_t> BackgroundMusic() {
  // Ten bars of two seconds: C Am F G C Am F G F G, then back to C at the loop point.
  const double beat = 0.5;
  const int chords[10][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {60, 64, 67},
                             {57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {53, 57, 60}, {55, 59, 62}};
  const int melody[10][4] = {{76, 74, 72, 74}, {72, 69, 67, 69}, {69, 72, 74, 72}, {71, 74, 79, 74},
                             {76, 79, 76, 72}, {72, 76, 74, 72}, {69, 72, 77, 76}, {74, 71, 67, 71},
                             {72, 69, 72, 77}, {74, 71, 74, 67}};
  // 10 bars * 4 beats * 0.5 s = 20 s. The last notes end between 19.95 and 19.99 s, so none is cut
  // at the loop point.
  auto out = Silence(20.0);
  for (int bar = 0; bar < 10; ++bar) {
    const double t0 = bar * 4 * beat;
    const int* chord = chords[bar];
    Note(out, t0, 0.95, Midi(chord[0] - 24), 0.30, kSoundRate, 1.5);
    Note(out, t0 + 2 * beat, 0.95, Midi(chord[0] - 24), 0.26, kSoundRate, 1.5);
    for (int e = 0; e < 8; ++e) {
      // Eight half-beat steps cycle through the chord, an octave up from the fifth step: bar 0
      // plays 60, 64, 67, 60, 76, 79, 72, 76.
      Note(out, t0 + e * beat / 2, 0.24, Midi(chord[e % 3] + (e >= 4 ? 12 : 0)), 0.10, kSoundRate, 4.0);
    }
    for (int q = 0; q < 4; ++q) Note(out, t0 + q * beat, 0.46, Midi(melody[bar][q]), 0.20, kSoundRate, 2.0, 0.003);
  }
  return ToPcm(out);
}

std::vector<std::int16_t> WaveSound() {
  const double length = 0.7;
  auto out = Silence(length);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  float low = 0;
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSoundRate;
    const double shape = std::sin(std::numbers::pi * t / length);
    const float cutoff = static_cast<float>(0.02 + 0.12 * shape);
    // One-pole low-pass over white noise: low moves by the fraction cutoff towards each new value.
    // The fraction rises from 0.02 to 0.14 and falls back, so the swish is brightest when loudest.
    low += cutoff * (noise(rng) - low);
    phase += kTwoPi * (420 + 320 * shape) / kSoundRate;
    out[i] = static_cast<float>(shape * shape * (0.9 * low + 0.15 * std::sin(phase)));
  }
  return ToPcm(out);
}

std::vector<std::int16_t> JumpSound() {
  const double length = 0.38;
  auto out = Silence(length);
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSoundRate;
    // The glide from 260 to 900 Hz is exponential, so the pitch climbs evenly to the ear (about
    // 484 Hz halfway), with a 4 % wobble on top.
    const double f = 260 * std::pow(900.0 / 260.0, t / length) * (1 + 0.04 * std::sin(kTwoPi * 28 * t));
    phase += kTwoPi * f / kSoundRate;
    const double env = std::min(1.0, t / 0.01) * std::max(0.0, 1 - t / length);
    out[i] = static_cast<float>(0.7 * env * (std::sin(phase) + 0.2 * std::sin(2 * phase)));
  }
  return ToPcm(out);
}

std::vector<std::int16_t> DanceSound() {
  auto out = Silence(1.2);
  const int notes[] = {72, 76, 79, 84, 79, 84};
  for (int i = 0; i < 6; ++i) Note(out, i * 0.12, 0.2, Midi(notes[i]), 0.35, kSoundRate, 5.0);
  for (int n : {72, 76, 79}) Note(out, 0.72, 0.46, Midi(n), 0.25, kSoundRate, 3.0);
  return ToPcm(out);
}

std::vector<std::int16_t> TitleScanSound() {
  auto out = Silence(1.1);
  const int notes[] = {100, 96, 93, 91, 88, 84};
  for (int i = 0; i < 6; ++i) Bell(out, i * 0.08, 0.6, Midi(notes[i] - 12), 0.25);
  return ToPcm(out);
}

std::vector<std::int16_t> RecognitionSound() {
  auto out = Silence(0.7);
  Bell(out, 0.0, 0.35, Midi(84), 0.45);
  Bell(out, 0.14, 0.55, Midi(91), 0.45);
  return ToPcm(out);
}

std::vector<float> NarrationTone(double seconds, int rate, unsigned seed) {
  std::vector<float> out(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0f);
  std::mt19937 rng(seed);
  const int scale[] = {57, 60, 62, 64, 67, 69, 72, 74, 76};
  int degree = 4;
  double t = 0.15;
  int inPhrase = 0;
  // A note starts only with more than 0.35 s left, so the cap below never makes it shorter than
  // 0.28 s and it ends at least 0.05 s before the end. With seconds at 0.5 or less the result is
  // silence.
  while (t < seconds - 0.35) {
    const double length = std::min(std::uniform_real_distribution<double>(0.28, 0.6)(rng), seconds - t - 0.05);
    Note(out, t, length, Midi(scale[degree]), 0.28, rate, 2.2, 0.004);
    t += length + 0.04;
    degree = std::clamp(degree + std::uniform_int_distribution<int>(-2, 2)(rng), 0, 8);
    // The limit is drawn anew after every note, so a phrase has 4 to 6 notes. Each draw advances
    // rng, so adding or reordering draws changes the melody of a given seed.
    if (++inPhrase >= std::uniform_int_distribution<int>(4, 6)(rng)) {
      t += 0.3;  // a breath between phrases
      inPhrase = 0;
    }
  }
  return out;
}

bool WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples, int rate) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(44 + dataBytes);
  auto put = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
  };
  auto tag = [&](const char* s) { bytes.insert(bytes.end(), s, s + 4); };
  tag("RIFF");
  // The RIFF size counts what follows this field: one second at 44100 Hz has 88200 data bytes, so
  // 88236 goes here.
  put(36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(static_cast<std::uint32_t>(rate), 4);
  put(static_cast<std::uint32_t>(rate) * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(dataBytes, 4);
  for (std::int16_t s : samples) put(static_cast<std::uint16_t>(s), 2);
  return WriteFileAtomic(path, bytes);
}

}  // namespace arbook::demo
