// The video player on the FFmpeg decoder, with the demo page videos of the real video bundle
// (build/demo/bk/Video_BK): pictures in the render texture that are not blank and change as
// the clip plays, seeks that land on the same picture as playing there, the sound track, a
// switch of clips, files that are no video, and the texture on screen through a RawImage.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "common/engine_fixture.h"
#include "hosts/common/host_platform.h"
#include "platform/backends/ffmpeg/ffmpeg_backend.h"
#include "platform/media/video_player.h"
#include "platform/services/asset_bundle.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/ui_renderer.h"

namespace arbook::testing {
namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 25;  // the demo clips' frame rate

// Loads the bundle once per process and shares it between the tests. The backends are installed
// inside the same initialiser, so they are in place before the load. A null result is kept as
// well, and Clip then returns null instead of using it.
std::shared_ptr<AssetBundle> DemoBundle() {
  static std::shared_ptr<AssetBundle> bundle = [] {
    InstallLibraryBackends();
    return AssetBundle::LoadFromFile(std::string(ARBOOK_DEMO_DIR) + "/bk/Video_BK");
  }();
  return bundle;
}

// A copy, so a picture taken now can still be compared after later steps have drawn over the
// texture.
std::vector<Color32> Pixels(const Texture2D& t) { return {t.GetPixels32().begin(), t.GetPixels32().end()}; }

// Packs each colour into one 32-bit key and counts the different keys: {255, 0, 0, 255} becomes
// 0xFF0000FF. Alpha is widened before the shift because 255 << 24 does not fit in a signed int.
int DistinctColours(const std::vector<Color32>& pixels) {
  std::set<std::uint32_t> seen;
  for (Color32 c : pixels) seen.insert(c.r | c.g << 8 | c.b << 16 | static_cast<std::uint32_t>(c.a) << 24);
  return static_cast<int>(seen.size());
}

// Compares only the length both pictures share; extra pixels in the longer one are not counted. A
// result of 0 proves equality only when the sizes match too.
int DifferentPixels(const std::vector<Color32>& a, const std::vector<Color32>& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += !(a[i] == b[i]);
  return n;
}

class VideoDecodeTest : public EngineFixture {
 protected:
  // Frame-locked pacing is the default, so tests can expect a picture on each step. With dt set to
  // kFrame, one Step moves the clock by one picture of a 25-a-second clip.
  explicit VideoDecodeTest(ffmpeg::VideoPacing pacing = ffmpeg::VideoPacing::FrameLocked)
      : EngineFixture({1280, 720}), decoding(pacing), slot(decoding) {
    dt = kFrame;
    InstallLibraryBackends();
    bundle = DemoBundle();
    texture = RenderTexture::Create(1280, 720);
    player = engine.CreateObject("VideoManager")->AddComponent<VideoPlayer>();
    player->renderMode = VideoRenderMode::RenderTexture;
    player->targetTexture = texture;
    player->sendFrameReadyEvents = true;
    listener = engine.CreateObject("Scan")->AddComponent<Component>();
    player->AddFrameReadyHandler(*listener, [this](VideoPlayer&, long long idx) { frames.push_back(idx); });
  }
  // Null when the bundle did not load, so tests check the clip before relying on it.
  VideoClipPtr Clip(const std::string& name) {
    if (!bundle) return nullptr;
    return bundle->LoadVideoClip(name);
  }

  // Must stay declared before slot, which is built from it; members are destroyed in reverse
  // order, so slot goes first.
  ffmpeg::FfmpegVideoDecoding decoding;
  ScopedService<VideoDecoding> slot;
  std::shared_ptr<AssetBundle> bundle;
  RenderTexturePtr texture;
  VideoPlayer* player = nullptr;
  Component* listener = nullptr;
  // Picture indexes in the order the player reported them, filled by the handler set in the
  // constructor.
  std::vector<long long> frames;
};

TEST_F(VideoDecodeTest, APlayingDemoClipFillsTheTextureWithPicturesThatChange) {
  VideoClipPtr clip = Clip("BK01_01");
  ASSERT_TRUE(clip) << "no BK01_01 in " << ARBOOK_DEMO_DIR << "/bk/Video_BK";
  player->SetClip(clip);
  player->Play();
  Step();
  ASSERT_EQ(frames.size(), 1u);
  const std::vector<Color32> first = Pixels(*texture);
  EXPECT_GT(DistinctColours(first), 20) << "a page video is no flat colour";
  for (Color32 c : {first.front(), first[first.size() / 2], first.back()}) EXPECT_EQ(c.a, 255);

  Step(25);
  EXPECT_GT(DifferentPixels(first, Pixels(*texture)), 2000) << "the ball and the progress bar move";
  // One picture a frame at the clip's own rate, in order, at the player's time.
  ASSERT_EQ(frames.size(), 26u);
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], frames[i - 1] + 1);
  // After 26 steps the clock is at 26 / 25 = 1.04 s, which is picture 26; one picture of slack is
  // allowed.
  EXPECT_NEAR(static_cast<double>(frames.back()), player->time() * 25, 1.0);
}

TEST_F(VideoDecodeTest, ASeekShowsThePictureThatPlayingThereShowed) {
  player->SetClip(Clip("BK01_02"));
  ASSERT_TRUE(player->clip());
  player->Play();
  // 1.6 s: past the key picture at 1 s, so the seek has to decode forward from there.
  while (player->time() < 1.6 - 1e-6) Step();
  const std::vector<Color32> played = Pixels(*texture);
  const long long playedIndex = frames.back();
  // Moves 0.8 s past the remembered picture, so the texture has to be drawn again by the seek for
  // the comparison below to mean anything.
  Step(20);
  player->Pause();
  const std::size_t before = frames.size();

  player->SetTime(1.6);
  Step();
  ASSERT_EQ(frames.size(), before + 1) << "a paused player shows the picture of a seek on the next frame";
  EXPECT_EQ(frames.back(), playedIndex);
  EXPECT_EQ(DifferentPixels(played, Pixels(*texture)), 0);
  Step(3);
  EXPECT_EQ(frames.size(), before + 1);

  player->Stop();
  player->Play();
  Step();
  // The clock moves by the frame's time before the picture is taken: one frame in, picture 1.
  EXPECT_EQ(frames.back(), 1) << "after Stop, playing starts from the beginning";
}

TEST_F(VideoDecodeTest, TheSoundTrackIsDecodedForTheSpeakers) {
  VideoClipPtr clip = Clip("BK02_05");
  ASSERT_TRUE(clip);
  player->SetClip(clip);
  AudioClipPtr sound;
  // Polls for up to 500 x 10 ms = 5 s without stepping the engine, so the sound has to turn up
  // without frames being run.
  for (int i = 0; i < 500 && !(sound = player->sound()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->frequency(), 44100);
  EXPECT_EQ(sound->channels(), 1);
  EXPECT_NEAR(sound->length(), clip->length, 0.15);
  float peak = 0;
  for (float s : sound->data()) peak = std::max(peak, std::abs(s));
  EXPECT_GT(peak, 0.05f) << "the narration melody is heard";
}

TEST_F(VideoDecodeTest, AfterAClipSwitchOnlyTheNewClipsPicturesShow) {
  // The first picture of BK03_09 alone, for reference.
  player->SetClip(Clip("BK03_09"));
  player->Play();
  Step();
  const std::vector<Color32> reference = Pixels(*texture);
  const long long referenceIndex = frames.back();

  player->SetClip(Clip("BK01_04"));
  player->Play();
  // Leaves pictures of the other clip behind. The switch back is then followed by one step, just
  // as in the reference run, so both index and pixels must match exactly.
  Step(10);
  player->SetClip(Clip("BK03_09"));
  player->Play();
  Step();
  EXPECT_EQ(frames.back(), referenceIndex);
  EXPECT_EQ(DifferentPixels(reference, Pixels(*texture)), 0);
}

TEST_F(VideoDecodeTest, BytesThatAreNoVideoShowNothingAndSoundNothing) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("arbook-novideo-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream out(dir / "BK01_01.mp4", std::ios::binary);
    for (int i = 0; i < 5000; ++i) out.put(static_cast<char>(i * 7));
  }
  struct Case {
    const char* name;
    std::uint64_t offset, size;
  };
  // The first case covers the whole 5000-byte file; the second asks for bytes 4000 to 9000, which
  // run beyond its end.
  for (const Case& c : {Case{"garbage", 0, 5000}, Case{"past the end", 4000, 5000}}) {
    SCOPED_TRACE(c.name);
    auto clip = std::make_shared<VideoClip>();
    clip->name = "BK01_01";
    clip->length = 3;
    clip->path = (dir / "BK01_01.mp4").string();
    clip->offset = c.offset;
    clip->size = c.size;
    // Starts each case from one flat colour and an empty list, so that a count of 1 below means
    // the texture was not filled with a decoded picture.
    texture->Clear(false, true, Color{0, 0, 0, 0});
    frames.clear();
    player->SetClip(clip);
    player->Play();
    Step(10);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(DistinctColours(Pixels(*texture)), 1);
    EXPECT_FALSE(player->sound());
    EXPECT_TRUE(player->isPlaying()) << "the clock still runs, as for any clip";
    player->SetClip(nullptr);
  }
  fs::remove_all(dir);
}

TEST_F(VideoDecodeTest, TheScreenShowsThePlayingVideoThroughARawImage) {
  RawImage* raw = AddFill("playImg")->AddComponent<RawImage>();
  raw->SetTexture(texture);
  player->SetClip(Clip("BK01_01"));
  player->Play();
  Step(5);
  UiRenderer renderer(engine);
  const Picture screen = renderer.Render(1280, 720);
  // DifferentPixels ignores surplus pixels, so the sizes are checked first. Screen and texture are
  // both 1280 x 720, which lets each texel land on one pixel.
  ASSERT_EQ(screen.pixels.size(), texture->GetPixels32().size());
  EXPECT_EQ(DifferentPixels(screen.pixels, Pixels(*texture)), 0) << "texel for pixel, as decoded";
  const std::uint64_t signature = renderer.Signature();
  Step();
  EXPECT_NE(renderer.Signature(), signature) << "a new picture makes the host draw again";
}

// Runs the same fixture with real-time pacing, where a step does not promise a picture.
class RealTimeVideoDecodeTest : public VideoDecodeTest {
 protected:
  RealTimeVideoDecodeTest() : VideoDecodeTest(ffmpeg::VideoPacing::RealTime) {}
};

TEST_F(RealTimeVideoDecodeTest, PicturesArriveWithoutTheFramesWaitingForThem) {
  player->SetClip(Clip("BK01_01"));
  player->Play();
  // Frames at the clip's rate in real time, for at most two seconds of the clip.
  for (int i = 0; i < 50 && frames.size() < 3; ++i) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  ASSERT_GE(frames.size(), 3u);
  // Indexes may skip pictures here, so they only have to rise, not go up by one as in the
  // frame-locked test.
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_GT(frames[i], frames[i - 1]);
  EXPECT_GT(DistinctColours(Pixels(*texture)), 20);
}

}  // namespace
}  // namespace arbook::testing
