// The microphone as the app reaches it (the Microphone face over the installed service) on the
// sim backend, polled by the engine each frame: how a capture fills with frame time, what it
// hears, how it ends, and how it fails.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "common/engine_fixture.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/services/microphone.h"

namespace arbook {
namespace {

class MicrophoneTest : public testing::EngineFixture {
 protected:
  SimMicrophone& sim = SimServices().microphone;

  static float Sine(double hz, int rate, int i) {
    return static_cast<float>(SimMicrophone::kSineAmplitude * std::sin(2 * std::numbers::pi * hz * i / rate));
  }
};

TEST_F(MicrophoneTest, ACaptureFillsWithFrameTimeAndEndsByItselfWhenTheClipIsFull) {
  struct Case {
    float dt;
    int rate;
    int seconds;
    int frames;    // stepped before the first look
    int expected;  // samples by then: floor(frames x dt x rate)
  } cases[] = {
      {1.0f / 60, 44100, 2, 60, 44100},  // 735 a frame
      {1.0f / 30, 44100, 1, 7, 10290},
      {0.1f, 8000, 3, 4, 3200},
      {1.0f / 60, 22050, 1, 1, 367},  // 367.5 samples are due: the half waits for the next frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("dt " + std::to_string(c.dt) + ", " + std::to_string(c.rate) + " Hz");
    dt = c.dt;
    MicrophoneCapture capture = Microphone::Start(c.seconds, c.rate);
    ASSERT_TRUE(capture.ok());
    EXPECT_EQ(capture.failure, CaptureFailure::None);
    EXPECT_EQ(capture.clip->samples(), c.seconds * c.rate);
    EXPECT_EQ(capture.clip->channels(), 1);
    EXPECT_EQ(capture.clip->frequency(), c.rate);
    EXPECT_TRUE(Microphone::IsRecording());
    EXPECT_EQ(Microphone::Position(), 0);

    Step(c.frames);
    EXPECT_EQ(Microphone::Position(), c.expected);
    EXPECT_TRUE(Microphone::IsRecording());

    // Not looping: once the clip is full the capture has ended, and more frames add nothing.
    Step(static_cast<int>(std::ceil(c.seconds / c.dt)) + 5);
    EXPECT_FALSE(Microphone::IsRecording());
    EXPECT_EQ(Microphone::Position(), c.seconds * c.rate);
  }
}

TEST_F(MicrophoneTest, TheClipHoldsWhatTheMicrophoneHeardWhileItHeardIt) {
  constexpr int kRate = 44100;
  sim.HearSine(441);
  MicrophoneCapture capture = Microphone::Start(1, kRate);
  ASSERT_TRUE(capture.ok());
  Step(10);  // 7350 samples of the tone
  sim.HearSilence();
  Step(10);  // 7350 of silence
  sim.HearSine(441);
  Step(60);  // the tone again to the end
  ASSERT_FALSE(Microphone::IsRecording());

  const auto& data = capture.clip->data();
  for (int i : {0, 25, 75, 1234, 7349}) EXPECT_NEAR(data[i], Sine(441, kRate, i), 1e-5) << "sample " << i;
  EXPECT_FLOAT_EQ(data[25], 0.5f);  // a quarter turn of 441 Hz at 44100 Hz
  for (int i = 7350; i < 14700; ++i) ASSERT_EQ(data[i], 0.0f) << "sample " << i;
  // The tone goes on where it stopped: its phase moves on only while it sounds.
  for (int i : {14700, 14725, 44099}) EXPECT_NEAR(data[i], Sine(441, kRate, i - 7350), 1e-5) << "sample " << i;
}

TEST_F(MicrophoneTest, EndingEarlyKeepsWhatWasHeardAndTheRestSilentAndANewCaptureGetsANewClip) {
  sim.HearSine(440);
  MicrophoneCapture first = Microphone::Start(13, 44100);
  ASSERT_TRUE(first.ok());
  Step(180);  // 3 s
  Microphone::End();
  EXPECT_FALSE(Microphone::IsRecording());
  EXPECT_EQ(Microphone::Position(), 132300);
  Step(30);
  EXPECT_EQ(Microphone::Position(), 132300);
  const auto& data = first.clip->data();
  ASSERT_EQ(data.size(), 573300u);
  int heard = 0;
  for (int i = 0; i < 132300; ++i) heard += data[i] != 0;
  EXPECT_GT(heard, 132000);
  for (std::size_t i = 132300; i < data.size(); ++i) ASSERT_EQ(data[i], 0.0f) << "sample " << i;
  Microphone::End();  // ending twice changes nothing
  EXPECT_EQ(Microphone::Position(), 132300);

  // Starting while a capture runs ends that one: its clip keeps what it had.
  MicrophoneCapture second = Microphone::Start(2, 44100);
  ASSERT_TRUE(second.ok());
  EXPECT_NE(second.clip, first.clip);
  EXPECT_EQ(Microphone::Position(), 0);
  Step(60);
  MicrophoneCapture third = Microphone::Start(1, 44100);
  ASSERT_TRUE(third.ok());
  Step(60);
  EXPECT_NEAR(second.clip->data()[44099], Sine(440, 44100, 44099), 1e-5);
  EXPECT_EQ(second.clip->data()[44100], 0.0f);
  EXPECT_EQ(sim.startCount(), 3);
}

TEST_F(MicrophoneTest, FailuresReturnNoClipAndStartNothing) {
  struct Case {
    const char* what;
    bool denied, present;
    int seconds, rate;
    CaptureFailure failure;
  } cases[] = {
      {"permission refused", true, true, 13, 44100, CaptureFailure::PermissionRefused},
      {"no microphone", false, false, 13, 44100, CaptureFailure::NoMicrophone},
      {"no length", false, true, 0, 44100, CaptureFailure::BadRequest},
      {"too long", false, true, MicrophoneService::kMaxSeconds + 1, 44100, CaptureFailure::BadRequest},
      {"no rate", false, true, 13, 0, CaptureFailure::BadRequest},
      {"negative rate", false, true, 13, -44100, CaptureFailure::BadRequest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallSimServices();
    if (c.denied) SimServices().permissions.Deny(Microphone::kPermission);
    sim.SetPresent(c.present);
    MicrophoneCapture capture = Microphone::Start(c.seconds, c.rate);
    EXPECT_FALSE(capture.ok());
    EXPECT_EQ(capture.clip, nullptr);
    EXPECT_EQ(capture.failure, c.failure);
    Step(5);
    EXPECT_FALSE(Microphone::IsRecording());
    EXPECT_EQ(Microphone::Position(), 0);
    EXPECT_EQ(sim.startCount(), 0);
  }
}

}  // namespace
}  // namespace arbook
