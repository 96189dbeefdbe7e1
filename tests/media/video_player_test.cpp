// The video player on the sim decoder: its clock, the frame-ready events (as time advances,
// and on the frame after a seek), handlers per owner, and the sound settings.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/engine/engine.h"
#include "platform/media/video_player.h"

namespace arbook {
namespace {

constexpr float kDt = 0.1f;

VideoClipPtr Clip(const char* name, double length) {
  auto clip = std::make_shared<VideoClip>();
  clip->name = name;
  clip->length = length;
  return clip;
}

// Seeks the player in its own OnFrame, which runs before the player's (it is made first).
class Seeker : public Component {
 public:
  Ref<VideoPlayer> player;
  double to = -1;

 protected:
  void OnFrame() override {
    if (to >= 0 && player) player->SetTime(to);
    to = -1;
  }
};

// Records the frame-ready events it receives: (engine frame, picture index).
class Listener : public Component {
 public:
  std::vector<std::pair<long long, long long>> events;
  void Listen(VideoPlayer& p) {
    p.AddFrameReadyHandler(*this, [this](VideoPlayer&, long long idx) {
      events.push_back({Time::frameCount(), idx});
    });
  }
};

class VideoPlayerTest : public ::testing::Test {
 protected:
  VideoPlayerTest() {
    Object* host = engine.CreateObject("VideoManager");
    seeker = host->AddComponent<Seeker>();
    player = host->AddComponent<VideoPlayer>();
    listener = host->AddComponent<Listener>();
    seeker->player = player;
    player->sendFrameReadyEvents = true;
    listener->Listen(*player);
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Step(kDt);
  }

  Engine engine;
  Seeker* seeker = nullptr;
  VideoPlayer* player = nullptr;
  Listener* listener = nullptr;
};

TEST_F(VideoPlayerTest, ClockPlaysPausesResumesAndStopsBackToTheStart) {
  int ends = 0;
  player->loopPointReached = [&](VideoPlayer&) { ++ends; };
  player->SetClip(Clip("BK01_01", 1.0));
  Step();
  EXPECT_EQ(player->time(), 0) << "a clip that was not played does not move";

  player->Play();
  Step(3);
  EXPECT_NEAR(player->time(), 0.3, 1e-6);
  player->Play();  // while playing: nothing changes
  EXPECT_NEAR(player->time(), 0.3, 1e-6);
  player->Pause();
  Step(2);
  EXPECT_TRUE(player->isPaused());
  EXPECT_FALSE(player->isPlaying());
  EXPECT_NEAR(player->time(), 0.3, 1e-6);
  player->Play();
  Step();
  EXPECT_NEAR(player->time(), 0.4, 1e-6);
  player->Stop();
  EXPECT_EQ(player->time(), 0);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->isPaused());

  // To the end: the time stays at the length (so "time >= length" ends a page) and the end
  // is reported once.
  player->Play();
  Step(12);
  EXPECT_EQ(player->time(), 1.0);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(ends, 1);
  player->SetTime(7);
  EXPECT_EQ(player->time(), 1.0) << "a seek stays within the clip";
}

TEST_F(VideoPlayerTest, FramesAreReportedAsTimeAdvancesAndNotWhilePausedOrStopped) {
  player->SetClip(Clip("BK01_02", 10));
  player->Play();
  Step(3);  // 0.1, 0.2, 0.3 s: pictures 2, 5, 7 at 25 a second
  ASSERT_EQ(listener->events.size(), 3u);
  EXPECT_EQ(listener->events[0].second, 2);
  EXPECT_EQ(listener->events[2].second, 7);
  EXPECT_EQ(player->frame(), 7);
  player->Pause();
  Step(3);
  player->Stop();
  Step(3);
  EXPECT_EQ(listener->events.size(), 3u);
  player->sendFrameReadyEvents = false;
  player->Play();
  Step(2);
  EXPECT_EQ(listener->events.size(), 3u) << "events switched off";
  EXPECT_EQ(player->frame(), 5) << "the pictures themselves go on";
}

TEST_F(VideoPlayerTest, ASeekIsReportedOnTheFrameAfterItEvenWhenPaused) {
  player->SetClip(Clip("BK02_05", 10));
  player->Play();
  Step();
  player->Pause();
  listener->events.clear();

  // A seek made earlier in the same frame as the player's OnFrame is not reported in it.
  seeker->to = 4.0;
  Step();
  const long long seekFrame = engine.frameCount();
  EXPECT_TRUE(listener->events.empty());
  EXPECT_EQ(player->time(), 4.0);
  Step();
  ASSERT_EQ(listener->events.size(), 1u);
  EXPECT_EQ(listener->events[0], (std::pair<long long, long long>{seekFrame + 1, 100}));
  Step(3);
  EXPECT_EQ(listener->events.size(), 1u) << "paused: one picture for the seek, no more";

  // A seek between frames (from a routine, after the player's OnFrame) shows in the next one.
  player->SetTime(2.0);
  Step();
  ASSERT_EQ(listener->events.size(), 2u);
  EXPECT_EQ(listener->events[1].second, 50);
  EXPECT_EQ(SimServices().video.seeks(), (std::vector<double>{4.0, 2.0}));
}

TEST_F(VideoPlayerTest, AHandlerIsRegisteredOncePerOwnerAndDroppedWithIt) {
  Object* other = engine.CreateObject("Scan");
  auto* second = other->AddComponent<Listener>();
  // Removed first, then added, as the playback screen does: still one handler each.
  player->RemoveFrameReadyHandler(*listener);
  listener->Listen(*player);
  listener->Listen(*player);
  second->Listen(*player);
  EXPECT_EQ(player->frameReadyHandlerCount(), 2);

  player->SetClip(Clip("BK01_03", 10));
  player->Play();
  Step();
  EXPECT_EQ(listener->events.size(), 1u);
  EXPECT_EQ(second->events.size(), 1u);

  engine.Destroy(other);
  Step(2);
  EXPECT_EQ(listener->events.size(), 3u);
  player->RemoveFrameReadyHandler(*listener);
  EXPECT_EQ(player->frameReadyHandlerCount(), 0) << "the destroyed owner's handler is gone too";
  Step();
  EXPECT_EQ(listener->events.size(), 3u);
}

TEST_F(VideoPlayerTest, AnotherClipStopsTheOldOneAndStartsAtZero) {
  player->SetClip(Clip("BK01_01", 5));
  player->Play();
  Step(5);
  player->SetClip(Clip("BK01_02", 5));
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->time(), 0);
  EXPECT_EQ(player->frame(), -1);
  EXPECT_EQ(SimServices().video.opened(), (std::vector<std::string>{"BK01_01", "BK01_02"}));
}

TEST_F(VideoPlayerTest, SoundGoesOutAtTrackZerosVolumeOrNotAtAll) {
  struct Case {
    VideoAudioOutputMode mode;
    int track;
    float volume;
    float heard;
  };
  const Case cases[] = {
      {VideoAudioOutputMode::Direct, 0, 0.4f, 0.4f},
      {VideoAudioOutputMode::Direct, 0, 3.0f, 1.0f},
      {VideoAudioOutputMode::Direct, 1, 0.2f, 1.0f},  // there is no track 1
      {VideoAudioOutputMode::None, 0, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    VideoPlayer& p = *engine.CreateObject("p")->AddComponent<VideoPlayer>();
    p.audioOutputMode = c.mode;
    p.SetDirectAudioVolume(c.track, c.volume);
    EXPECT_FLOAT_EQ(p.soundVolume(), c.heard);
  }
}

}  // namespace
}  // namespace arbook
