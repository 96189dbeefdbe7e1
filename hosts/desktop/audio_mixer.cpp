/*
 * Mixes the app's playing sounds into interleaved stereo floats for the audio device. Snapshot
 * collects the voices of an engine's sources, one-shots and videos, Submit replaces the playing
 * list with them, and Mix adds them up on the audio thread. The list is shared under a mutex.
 * Between submissions Mix advances each voice by itself, and Submit decides whether to keep that
 * position or take the engine's.
 */
#include "audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/media/audio_source.h"
#include "platform/media/video_player.h"
#include "platform/engine/engine.h"

namespace arbook::desktop {

namespace {

// Guards what MixOne relies on: a length above zero for the wrap, and enough samples for each
// index it forms.
bool Mixable(const AudioClip& clip, const std::vector<float>& samples) {
  return clip.samples() > 0 && clip.channels() > 0 && clip.frequency() > 0 &&
         samples.size() >= static_cast<std::size_t>(clip.samples()) * clip.channels();
}

// In a loop the shorter way round counts: with a length of 48000, positions 47900 and 100 are 200
// apart, not 47800.
double Distance(double a, double b, double length, bool loop) {
  double d = std::abs(a - b);
  return loop ? std::min(d, length - d) : d;
}

}  // namespace

void AudioMixer::Submit(std::vector<AudioVoice> voices) {
  std::vector<Playing> next;
  next.reserve(voices.size());
  for (AudioVoice& v : voices) {
    if (!v.clip) continue;
    std::shared_ptr<const std::vector<float>> samples = v.clip->Samples();
    if (!Mixable(*v.clip, *samples)) continue;
    const double frame = v.position * v.clip->frequency();
    // The position goes in twice: one copy is advanced by Mix, the other keeps what the engine
    // submitted, for comparison with the next submission.
    next.push_back({v.id, std::move(v.clip), std::move(samples), frame, frame, v.volume, v.loop, false});
  }
  {
    std::lock_guard lock(mutex_);
    for (Playing& n : next) {
      for (const Playing& p : playing_) {
        // A source that changed its clip matches no old voice and starts at its submitted
        // position.
        if (p.id != n.id || p.clip != n.clip) continue;
        const double tolerance = kResyncSeconds * n.clip->frequency();
        // A source that went back (played again, moved) is followed however near it is.
        const bool wentBack = !n.loop && n.submitted < p.submitted;
        // Within the tolerance the mixer's own position wins, since jumping to the engine's
        // coarser clock at each submission would be heard as clicks.
        if (!wentBack && Distance(p.frame, n.frame, n.clip->samples(), n.loop) <= tolerance) {
          // A clip the device finished a moment before the frame clock did stays finished.
          n.frame = p.frame;
          n.done = p.done;
        }
        break;
      }
    }
    playing_.swap(next);
  }
  // `next` now holds the old voices; their clips are let go here, not on the audio thread.
}

void AudioMixer::Mix(float* out, int frames) {
  std::fill(out, out + static_cast<std::size_t>(frames) * kChannels, 0.0f);
  {
    std::lock_guard lock(mutex_);
    for (Playing& v : playing_)
      if (!v.done) MixOne(v, out, frames);
  }
  // Clamping waits until all voices are added: 0.8, 0.5 and -0.4 give 0.9, where clamping after
  // each step would give 0.6.
  for (std::size_t i = 0; i < static_cast<std::size_t>(frames) * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::MixOne(Playing& v, float* out, int frames) const {
  const AudioClip& clip = *v.clip;
  const std::vector<float>& data = *v.samples;
  const int channels = clip.channels();
  const int length = clip.samples();
  // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz device advances by 0.5, so every
  // second output frame falls halfway between two samples and is interpolated.
  const double step = static_cast<double>(clip.frequency()) / rate_;
  double pos = v.frame;
  for (int f = 0; f < frames; ++f) {
    if (pos >= length) {
      if (!v.loop) {
        v.done = true;
        break;
      }
      // The remainder keeps the fraction past the end, so a loop of 1000 frames goes from 1000.4
      // to 0.4 without drifting.
      pos = std::fmod(pos, length);
    }
    const int i = static_cast<int>(pos);
    const float t = static_cast<float>(pos - i);
    // The last frame blends into the first when looping, and otherwise into itself, so the read
    // stays inside the data.
    const int j = i + 1 < length ? i + 1 : (v.loop ? 0 : i);
    auto at = [&](int frame, int channel) { return data[static_cast<std::size_t>(frame) * channels + channel]; };
    // Mono plays on both sides; of more than two channels, the first two are used.
    const int right = channels > 1 ? 1 : 0;
    const float l = at(i, 0) + (at(j, 0) - at(i, 0)) * t;
    const float r = at(i, right) + (at(j, right) - at(i, right)) * t;
    out[2 * f] += l * v.volume;
    out[2 * f + 1] += r * v.volume;
    pos += step;
  }
  v.frame = pos;
}

std::vector<AudioVoice> AudioMixer::Snapshot(Engine& engine) {
  std::vector<AudioVoice> voices;
  for (AudioSource* s : engine.FindObjectsOfType<AudioSource>()) {
    if (!s->isActiveAndEnabled()) continue;
    // A muted source is still submitted, at volume zero, so its voice keeps its place in the
    // mixer.
    const float volume = s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f);
    if (s->isPlaying() && s->clip())
      voices.push_back({reinterpret_cast<std::uintptr_t>(s), s->clip(), s->time(), volume, s->loop});
    // One-shots are told apart from sources by their serial with the top bit set.
    for (const AudioSource::OneShot& shot : s->oneShotsPlaying())
      voices.push_back({static_cast<std::uintptr_t>(shot.serial) | (std::uintptr_t{1} << 63), shot.clip, shot.time,
                        std::clamp(volume * shot.volumeScale, 0.0f, 1.0f), false});
  }
  // A playing video's sound track, decoded by its player's backend, at the player's position.
  for (VideoPlayer* p : engine.FindObjectsOfType<VideoPlayer>()) {
    if (!p->isActiveAndEnabled() || !p->isPlaying()) continue;
    if (AudioClipPtr sound = p->sound())
      voices.push_back({reinterpret_cast<std::uintptr_t>(p), std::move(sound), p->time(),
                        std::clamp(p->soundVolume(), 0.0f, 1.0f), p->isLooping});
  }
  return voices;
}

}  // namespace arbook::desktop
