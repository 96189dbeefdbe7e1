// The mixer: what a known clip sounds like through it, voice by voice and summed, and how it
// follows the frame snapshots of the engine's sources and video players.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "audio_mixer.h"
#include "platform/media/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/backends/ffmpeg/ffmpeg_backend.h"
#include "platform/media/video_player.h"
#include "platform/services/asset_bundle.h"
#include "hosts/common/host_platform.h"

namespace arbook::desktop {
namespace {

constexpr int kRate = 44100;

// A mono clip whose sample i is (i + 1) * step, so every sample says where it came from.
AudioClipPtr Ramp(int length, int frequency = kRate, float step = 0.01f) {
  AudioClipPtr clip = AudioClip::Create("ramp", length, 1, frequency);
  std::vector<float> data(length);
  for (int i = 0; i < length; ++i) data[i] = (i + 1) * step;
  clip->SetData(data, 0);
  return clip;
}

AudioClipPtr Constant(float value, int length, int channels = 1) {
  AudioClipPtr clip = AudioClip::Create("constant", length, channels, kRate);
  clip->SetData(std::vector<float>(static_cast<std::size_t>(length) * channels, value), 0);
  return clip;
}

std::vector<float> MixFrames(AudioMixer& mixer, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
  mixer.Mix(out.data(), frames);
  return out;
}

struct VoiceCase {
  const char* name;
  double startFrame;
  float volume;
  bool loop;
  int frames;
  std::vector<float> left;  // expected; the right side is the same for a mono clip
};

TEST(AudioMixer, PlaysAMonoClipFromItsPositionOnBothSides) {
  const VoiceCase cases[] = {
      {"from the start", 0, 1, false, 4, {0.01f, 0.02f, 0.03f, 0.04f}},
      {"half volume", 0, 0.5f, false, 3, {0.005f, 0.01f, 0.015f}},
      {"from frame 2", 2, 1, false, 3, {0.03f, 0.04f, 0.05f}},
      {"ends, then silence", 3, 1, false, 4, {0.04f, 0.05f, 0, 0}},
      {"loop wraps to the start", 3, 1, true, 5, {0.04f, 0.05f, 0.01f, 0.02f, 0.03f}},
      {"muted: silent", 0, 0, false, 3, {0, 0, 0}},
  };
  for (const VoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer mixer(kRate);
    mixer.Submit({{1, Ramp(5), c.startFrame / kRate, c.volume, c.loop}});
    std::vector<float> out = MixFrames(mixer, c.frames);
    for (int f = 0; f < c.frames; ++f) {
      EXPECT_NEAR(out[2 * f], c.left[f], 1e-6) << "frame " << f;
      EXPECT_NEAR(out[2 * f + 1], c.left[f], 1e-6) << "frame " << f;
    }
  }
}

TEST(AudioMixer, KeepsPlayingAcrossCallsAndStopsAtTheEndOfAClip) {
  AudioMixer mixer(kRate);
  AudioClipPtr clip = Ramp(5);
  mixer.Submit({{1, clip, 0, 1, false}});
  std::vector<float> first = MixFrames(mixer, 3);
  std::vector<float> second = MixFrames(mixer, 3);
  EXPECT_NEAR(first[4], 0.03f, 1e-6);
  EXPECT_NEAR(second[0], 0.04f, 1e-6);
  EXPECT_NEAR(second[2], 0.05f, 1e-6);
  EXPECT_EQ(second[4], 0);
  // Finished by the device a moment before the frame clock says so: the tail is not heard twice.
  mixer.Submit({{1, clip, 4.0 / kRate, 1, false}});
  EXPECT_EQ(MixFrames(mixer, 1)[0], 0);
  // Played again from the start, it sounds again.
  mixer.Submit({{1, clip, 0, 1, false}});
  EXPECT_NEAR(MixFrames(mixer, 1)[0], 0.01f, 1e-6);
}

TEST(AudioMixer, SumsVoicesAndClampsTheSum) {
  AudioMixer mixer(kRate);
  AudioClipPtr stereo = AudioClip::Create("stereo", 2, 2, kRate);
  stereo->SetData({0.5f, -0.25f, 0.5f, -0.25f}, 0);
  mixer.Submit({{1, Constant(0.3f, 4), 0, 1, false}, {2, stereo, 0, 1, false}});
  std::vector<float> out = MixFrames(mixer, 3);
  EXPECT_NEAR(out[0], 0.8f, 1e-6);
  EXPECT_NEAR(out[1], 0.05f, 1e-6);
  EXPECT_NEAR(out[4], 0.3f, 1e-6);  // the stereo clip has ended
  EXPECT_NEAR(out[5], 0.3f, 1e-6);

  mixer.Submit({{1, Constant(0.7f, 4), 0, 1, false}, {2, Constant(0.6f, 4), 0, 1, false},
                {3, Constant(-0.9f, 4, 2), 0, 1, false}, {4, Constant(-0.9f, 4, 2), 0, 1, false}});
  out = MixFrames(mixer, 1);
  EXPECT_FLOAT_EQ(out[0], -0.5f);  // 0.7 + 0.6 - 1.8, in range
  mixer.Submit({{1, Constant(0.7f, 4), 0, 1, false}, {2, Constant(0.6f, 4), 0, 1, false}});
  out = MixFrames(mixer, 1);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  mixer.Submit({{3, Constant(-0.9f, 4), 0, 1, false}, {4, Constant(-0.9f, 4), 0, 1, false}});
  out = MixFrames(mixer, 1);
  EXPECT_FLOAT_EQ(out[1], -1.0f);
}

TEST(AudioMixer, StepsThroughAClipAtItsOwnRate) {
  AudioMixer mixer(kRate);
  mixer.Submit({{1, Ramp(4, kRate / 2), 0, 1, false}});
  std::vector<float> out = MixFrames(mixer, 4);
  // Half the rate: every other output frame lies halfway between two samples.
  const float expected[] = {0.01f, 0.015f, 0.02f, 0.025f};
  for (int f = 0; f < 4; ++f) EXPECT_NEAR(out[2 * f], expected[f], 1e-6) << "frame " << f;
}

TEST(AudioMixer, FollowsSnapshotsSmoothlyAndJumpsWhenTheSourceDid) {
  constexpr float kStep = 1e-5f;
  AudioClipPtr clip = Ramp(kRate, kRate, kStep);
  AudioMixer mixer(kRate);
  mixer.Submit({{1, clip, 0, 1, false}});
  MixFrames(mixer, 100);
  // The frame clock is a few samples behind the device: the device's position stands.
  mixer.Submit({{1, clip, 95.0 / kRate, 1, false}});
  EXPECT_NEAR(MixFrames(mixer, 1)[0], 101 * kStep, 1e-7);
  // The source was moved (SetTime, Play again): the mixer goes there.
  mixer.Submit({{1, clip, 0.5, 1, false}});
  EXPECT_NEAR(MixFrames(mixer, 1)[0], (kRate / 2 + 1) * kStep, 1e-6);
  // Another source with the same clip starts at its own position.
  mixer.Submit({{2, clip, 0, 1, false}});
  EXPECT_NEAR(MixFrames(mixer, 1)[0], kStep, 1e-9);
  // Nothing submitted: silence.
  mixer.Submit({});
  EXPECT_EQ(MixFrames(mixer, 1)[0], 0);
}

TEST(AudioMixer, ClipsWithoutSamplesAreSilent) {
  AudioMixer mixer(kRate);
  mixer.Submit({{1, AudioClip::FromLength("device only", 2.0f), 0, 1, false}, {2, nullptr, 0, 1, false}});
  std::vector<float> out = MixFrames(mixer, 2);
  for (float v : out) EXPECT_EQ(v, 0);
}

TEST(AudioMixer, SnapshotTakesThePlayingEnabledSourcesAtTheirPositions) {
  Engine engine;
  AudioClipPtr clip = Ramp(kRate);
  auto* playing = engine.CreateObject("playing")->AddComponent<AudioSource>();
  playing->SetClip(clip);
  playing->volume = 0.25f;
  playing->loop = true;
  playing->Play();
  auto* muted = engine.CreateObject("muted")->AddComponent<AudioSource>();
  muted->SetClip(clip);
  muted->mute = true;
  muted->Play();
  auto* stopped = engine.CreateObject("stopped")->AddComponent<AudioSource>();
  stopped->SetClip(clip);
  auto* hidden = engine.CreateObject("hidden")->AddComponent<AudioSource>();
  hidden->SetClip(clip);
  hidden->Play();
  hidden->object()->SetActive(false);
  engine.Step(0.1f);
  engine.Step(0.1f);

  std::vector<AudioVoice> voices = AudioMixer::Snapshot(engine);
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].clip, clip);
  EXPECT_NEAR(voices[0].position, playing->time(), 1e-6);
  EXPECT_GT(voices[0].position, 0);
  EXPECT_FLOAT_EQ(voices[0].volume, 0.25f);
  EXPECT_TRUE(voices[0].loop);
  EXPECT_FLOAT_EQ(voices[1].volume, 0);
  EXPECT_NE(voices[0].id, voices[1].id);
}

// A page video's sound, decoded from the demo video bundle, reaches the speakers at the
// player's position and track-0 volume while it plays; with no audio output it moves on
// silently, and a paused video is not heard.
TEST(AudioMixer, SnapshotTakesThePlayingVideosSoundAtItsTrackVolume) {
  InstallLibraryBackends();
  ffmpeg::FfmpegVideoDecoding decoding(ffmpeg::VideoPacing::FrameLocked);
  ScopedService<VideoDecoding> slot(decoding);
  auto bundle = AssetBundle::LoadFromFile(std::string(ARBOOK_DEMO_DIR) + "/bk/Video_BK");
  ASSERT_TRUE(bundle);
  Engine engine;
  auto* video = engine.CreateObject("VideoManager")->AddComponent<VideoPlayer>();
  video->SetClip(bundle->LoadVideoClip("BK02_05"));
  ASSERT_TRUE(video->clip());
  for (int i = 0; i < 500 && !video->sound(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(video->sound());
  video->SetDirectAudioVolume(0, 0.5f);
  video->Play();
  for (int i = 0; i < 30; ++i) engine.Step(0.1f);

  std::vector<AudioVoice> voices = AudioMixer::Snapshot(engine);
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].clip, video->sound());
  EXPECT_NEAR(voices[0].position, video->time(), 1e-9);
  EXPECT_FLOAT_EQ(voices[0].volume, 0.5f);
  AudioMixer mixer(kRate);
  mixer.Submit(voices);
  float peak = 0;
  for (float v : MixFrames(mixer, kRate / 2)) peak = std::max(peak, std::abs(v));
  EXPECT_GT(peak, 0.02f) << "the narration is heard";

  video->audioOutputMode = VideoAudioOutputMode::None;
  voices = AudioMixer::Snapshot(engine);
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_FLOAT_EQ(voices[0].volume, 0);
  video->Pause();
  EXPECT_TRUE(AudioMixer::Snapshot(engine).empty());
}

TEST(AudioMixer, OneShotsSoundOverTheSourceUntilTheirClipEnds) {
  Engine engine;
  AudioClipPtr music = Ramp(kRate);                                        // 1 s
  AudioClipPtr effect = AudioClip::Create("jump", kRate / 4, 1, kRate);  // 0.25 s
  auto* source = engine.CreateObject("source")->AddComponent<AudioSource>();
  source->SetClip(music);
  source->loop = true;
  source->volume = 0.5f;
  source->Play();
  engine.Step(0.1f);
  source->PlayOneShot(effect, 0.5f);
  source->PlayOneShot(effect);
  engine.Step(0.1f);

  std::vector<AudioVoice> voices = AudioMixer::Snapshot(engine);
  ASSERT_EQ(voices.size(), 3u);
  EXPECT_EQ(voices[1].clip, effect);
  EXPECT_NEAR(voices[1].position, 0.1, 1e-6);
  EXPECT_FLOAT_EQ(voices[1].volume, 0.25f);  // the source's volume times the shot's
  EXPECT_FLOAT_EQ(voices[2].volume, 0.5f);
  EXPECT_FALSE(voices[1].loop);
  EXPECT_NE(voices[1].id, voices[2].id);
  EXPECT_NE(voices[1].id, voices[0].id);

  engine.Step(0.1f);
  engine.Step(0.1f);  // 0.3 s into the 0.25 s effect: gone; the music plays on
  voices = AudioMixer::Snapshot(engine);
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].clip, music);
  EXPECT_EQ(source->oneShots(), (std::vector<std::string>{"jump", "jump"}));
}

// A clip the microphone is filling may be playing too: the audio thread mixes the samples
// handed over with the frame's snapshot, so the main thread's writes in between neither race
// it nor reach the speakers before the next snapshot.
TEST(AudioMixer, MixesTheSamplesHandedOverWhileTheMainThreadWritesTheClip) {
  AudioMixer mixer;
  AudioClipPtr clip = Ramp(4);
  mixer.Submit({{1, clip, 0, 1, false}});
  std::fill(clip->data().begin(), clip->data().end(), 0.5f);
  EXPECT_EQ(MixFrames(mixer, 2), (std::vector<float>{0.01f, 0.01f, 0.02f, 0.02f}));
  mixer.Submit({{1, clip, 2.0 / kRate, 1, false}});
  EXPECT_EQ(MixFrames(mixer, 2), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));

  // The same on two threads, as on a device: the audio thread mixes on while the main thread
  // records into the clip and hands over a snapshot each frame.
  AudioClipPtr recording = AudioClip::Create("recording", 4096, 1, kRate);
  mixer.Submit({{2, recording, 0, 1, true}});
  std::atomic<bool> stop{false};
  std::atomic<int> mixes{0};
  std::thread audio([&] {
    std::vector<float> out(512);
    while (!stop.load()) {
      mixer.Mix(out.data(), 256);
      mixes.fetch_add(1);
    }
  });
  for (int frame = 0; frame < 200; ++frame) {
    std::vector<float>& samples = recording->data();
    for (std::size_t i = 0; i < samples.size(); i += 7) samples[i] = static_cast<float>(frame % 10) / 10;
    mixer.Submit({{2, recording, 0, 1, true}});
  }
  while (mixes.load() < 10) std::this_thread::yield();
  stop = true;
  audio.join();
  EXPECT_GE(mixes.load(), 10);
}

}  // namespace
}  // namespace arbook::desktop
