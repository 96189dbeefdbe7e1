// The SDL microphone on SDL's dummy audio driver, whose capture device delivers silence in
// real time from SDL's own thread: a capture fills and ends by itself, ends early on demand,
// and a machine without an audio system reports no microphone. The desktop app captures
// through it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "desktop_app.h"
#include "platform/backends/sdl/sdl_microphone.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/services/microphone.h"

namespace arbook::desktop {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void UseDummyDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Polls as a frame loop would until `done` holds; false after `seconds` of real time.
template <class Done>
bool PollUntil(sdl::SdlMicrophone& microphone, Done done, double seconds = 20) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    microphone.Poll(0.01f);
  }
  return true;
}

TEST(SdlMicrophoneTest, ACaptureFillsFromTheDeviceAndEndsByItselfWhenTheClipIsFull) {
  UseDummyDrivers();
  sdl::SdlMicrophone microphone;
  MicrophoneCapture capture = microphone.Start(1, 22050);
  ASSERT_TRUE(capture.ok()) << static_cast<int>(capture.failure);
  EXPECT_EQ(capture.clip->samples(), 22050);
  EXPECT_EQ(capture.clip->channels(), 1);
  EXPECT_EQ(capture.clip->frequency(), 22050);
  EXPECT_TRUE(microphone.IsRecording());
  // The clip starts silent; mark it so that the test sees the device's samples arrive.
  for (float& s : capture.clip->data()) s = 0.25f;

  ASSERT_TRUE(PollUntil(microphone, [&] { return !microphone.IsRecording(); })) << microphone.Position();
  EXPECT_EQ(microphone.Position(), 22050);
  for (float s : capture.clip->data()) ASSERT_EQ(s, 0.0f);  // the dummy device hears silence
  // More polls after the end change nothing.
  microphone.Poll(0.1f);
  EXPECT_EQ(microphone.Position(), 22050);
}

TEST(SdlMicrophoneTest, EndingEarlyKeepsWhatCameAndANewCaptureGetsANewClip) {
  UseDummyDrivers();
  sdl::SdlMicrophone microphone;
  MicrophoneCapture first = microphone.Start(5, 44100);
  ASSERT_TRUE(first.ok());
  for (float& s : first.clip->data()) s = 0.25f;
  ASSERT_TRUE(PollUntil(microphone, [&] { return microphone.Position() > 0; }));
  microphone.End();
  EXPECT_FALSE(microphone.IsRecording());
  const int kept = microphone.Position();
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 5 * 44100);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  microphone.Poll(0.1f);
  EXPECT_EQ(microphone.Position(), kept);
  // What the device delivered is in the clip; the rest is as it was.
  EXPECT_EQ(first.clip->data()[kept - 1], 0.0f);
  EXPECT_EQ(first.clip->data()[kept], 0.25f);

  MicrophoneCapture second = microphone.Start(1, 44100);
  ASSERT_TRUE(second.ok());
  EXPECT_NE(second.clip, first.clip);
  EXPECT_EQ(microphone.Position(), 0);
  microphone.End();
}

TEST(SdlMicrophoneTest, WithoutAnAudioSystemThereIsNoMicrophoneUntilThereIsOne) {
  setenv("SDL_AUDIODRIVER", "no-such-audio", 1);
  sdl::SdlMicrophone microphone;
  MicrophoneCapture capture = microphone.Start(13, 44100);
  EXPECT_FALSE(capture.ok());
  EXPECT_EQ(capture.failure, CaptureFailure::NoMicrophone);
  EXPECT_FALSE(microphone.IsRecording());
  microphone.Poll(0.1f);
  microphone.End();
  EXPECT_EQ(microphone.Position(), 0);

  UseDummyDrivers();
  capture = microphone.Start(1, 44100);
  EXPECT_TRUE(capture.ok());
  EXPECT_EQ(microphone.Start(0, 44100).failure, CaptureFailure::BadRequest);
  EXPECT_FALSE(microphone.IsRecording());
}

// A stand-in for the recorder: it captures through the app's face on its first frame.
class Listener : public Component {
 public:
  const char* Kind() const override { return "Listener"; }
  static inline MicrophoneCapture capture;
  static inline bool sdl = false;

 protected:
  void OnFirstFrame() override {
    sdl = dynamic_cast<sdl::SdlMicrophone*>(Service<MicrophoneService>::Get()) != nullptr;
    capture = Microphone::Start(1, 44100);
  }
};

TEST(SdlMicrophoneTest, TheDesktopAppCapturesThroughIt) {
  UseDummyDrivers();
  const fs::path data = fs::temp_directory_path() / ("arbook-mic-desktop-" + std::to_string(getpid()));
  DesktopOptions options;
  options.facts.dataDir = data.string();
  options.facts.offline = true;
  DesktopApp app;
  app.registerApp = [](Engine& e) {
    e.scenes().Register("Stand", [](Scene& s) { s.CreateRoot("Root")->AddComponent<Listener>(); });
  };
  app.startApp = [](Engine& e) { e.scenes().LoadScene("Stand"); };
  RunLimits limits;
  limits.frames = 4;
  limits.audio = false;
  std::ostringstream err;
  MicrophoneService* before = Service<MicrophoneService>::Get();
  EXPECT_EQ(RunDesktop(options, app, err, [](const char*) -> const char* { return nullptr; }, limits), kExitOk)
      << err.str();
  EXPECT_TRUE(Listener::sdl);
  EXPECT_TRUE(Listener::capture.ok()) << static_cast<int>(Listener::capture.failure);
  // The run's microphone leaves with the run.
  EXPECT_EQ(Service<MicrophoneService>::Get(), before);
  Listener::capture = {};
  fs::remove_all(data);
}

}  // namespace
}  // namespace arbook::desktop
