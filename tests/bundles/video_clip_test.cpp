// Video clips in bundles: lengths read from real encoded videos, and bytes a player can decode
// in place from the bundle file.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#include <zip.h>

#include <gtest/gtest.h>

#include <random>

#include "bundle_test_support.h"
#include "demo/demo_video.h"
#include "pack/bundle_packer.h"
#include "platform/services/asset_bundle.h"
#include "platform/backends/ffmpeg/byte_range_input.h"
#include "platform/media/video_clip.h"

namespace arbook::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFps = 25;
// One frame lasts 0.04 s, which is the tolerance for every length checked here.
constexpr double kFrame = 1.0 / kFps;

// Two short clips encoded once for the whole suite with the demo's encoder.
class VideoClipTest : public ::testing::Test {
 protected:
  // Encoding is slow, so the tests share these files and must only read below root; a test that
  // changed something there would affect the ones after it.
  static void SetUpTestSuite() {
    InstallBackends();
    // The random number keeps test runs that go on at the same time out of each other's folders.
    root = fs::temp_directory_path() / ("arbook-video-clips-" + std::to_string(std::random_device{}()));
    fs::remove_all(root);
    for (const auto& [name, seconds] : std::vector<std::pair<std::string, double>>{{"BK01_01", 1.0}, {"BK01_02", 2.4}}) {
      demo::DemoVideoOptions options;
      options.title = name;
      options.seconds = seconds;
      options.width = 320;
      options.height = 180;
      options.fps = kFps;
      std::string error;
      ASSERT_TRUE(demo::EncodeDemoVideo(root / "in/video" / (name + ".mp4"), options, &error)) << error;
    }
    // Serves as the existing file that is no video in the plain file test.
    WriteAll(root / "in/notes.txt", {'x'});
    std::string error;
    ASSERT_TRUE(pack::PackFolder(root / "in", root / "Video_BK", &error)) << error;
  }
  static void TearDownTestSuite() { fs::remove_all(root); }
  void SetUp() override { InstallBackends(); }

  static fs::path root;
};
fs::path VideoClipTest::root;

// Decodes the clip from its path, offset and size alone, so no bundle needs to be open. Returns -1
// if the range cannot be opened or has no video stream with a working decoder; width is written
// only when a frame comes out.
int CountDecodedFrames(const VideoClip& clip, int* width) {
  auto in = ffmpeg::ByteRangeInput::Open(clip.path, clip.offset, clip.size);
  if (!in) return -1;
  AVFormatContext* fmt = in->format();
  if (avformat_find_stream_info(fmt, nullptr) < 0) return -1;
  const AVCodec* codec = nullptr;
  const int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream < 0 || !codec) return -1;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(ctx, fmt->streams[stream]->codecpar);
  int frames = -1;
  if (avcodec_open2(ctx, codec, nullptr) == 0) {
    frames = 0;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One packet may give no frame, one or several, so frames are taken until the decoder reports
    // that it has no more for now.
    auto drain = [&] {
      while (avcodec_receive_frame(ctx, frame) == 0) {
        *width = frame->width;
        ++frames;
      }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
      if (pkt->stream_index == stream && avcodec_send_packet(ctx, pkt) == 0) drain();
      // Each packet read holds a reference to its data, which must be given back whether or not
      // the packet was decoded.
      av_packet_unref(pkt);
    }
    // A null packet tells the decoder that the input has ended. It may still hold frames back for
    // reordering, and without this last drain they would be missing from the count.
    avcodec_send_packet(ctx, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&pkt);
  }
  avcodec_free_context(&ctx);
  return frames;
}

TEST_F(VideoClipTest, ClipLengthIsTheEncodedLengthWithinAFrame) {
  const auto bundle = OpenPolling((root / "Video_BK").string());
  ASSERT_TRUE(bundle);
  const VideoClipPtr one = bundle->LoadVideoClip("BK01_01");
  // One clip is asked for by bare name and the other by its path in the bundle, both in the upper
  // case of the source files.
  const VideoClipPtr two = bundle->LoadVideoClip("video/BK01_02.mp4");
  ASSERT_TRUE(one);
  ASSERT_TRUE(two);
  EXPECT_NEAR(one->length, 1.0, kFrame);
  EXPECT_NEAR(two->length, 2.4, kFrame);
  // The clip's name comes from the lower-case path in the bundle, not from the spelling of the
  // request.
  EXPECT_EQ(one->name, "bk01_01");
}

TEST_F(VideoClipTest, ClipBytesAreTheStoredFileInsideTheBundle) {
  const auto bundle = OpenPolling((root / "Video_BK").string());
  ASSERT_TRUE(bundle);
  const VideoClipPtr clip = bundle->LoadVideoClip("bk01_01");
  ASSERT_TRUE(clip);
  // The clip points into the bundle file itself; nothing is unpacked to a separate file.
  EXPECT_EQ(clip->path, (root / "Video_BK").string());
  const auto original = ReadAll(root / "in/video/BK01_01.mp4");
  const auto whole = ReadAll(root / "Video_BK");
  ASSERT_EQ(clip->size, original.size());
  // The size and the range are asserted first because the comparison below would otherwise read
  // past the end of one of the buffers.
  ASSERT_LE(clip->offset + clip->size, whole.size());
  EXPECT_TRUE(std::equal(original.begin(), original.end(), whole.begin() + static_cast<std::ptrdiff_t>(clip->offset)));
}

TEST_F(VideoClipTest, PlayerCanDecodeEveryFrameInPlaceFromTheBundle) {
  const auto bundle = OpenPolling((root / "Video_BK").string());
  ASSERT_TRUE(bundle);
  const VideoClipPtr clip = bundle->LoadVideoClip("BK01_01");
  ASSERT_TRUE(clip);
  int width = 0;
  // The clip lasts 1.0 s, so its frame count equals the frame rate, 25.
  EXPECT_EQ(CountDecodedFrames(*clip, &width), kFps);
  EXPECT_EQ(width, 320);
}

TEST_F(VideoClipTest, ClipIsSharedAndOutlivesUnload) {
  auto bundle = OpenPolling((root / "Video_BK").string());
  ASSERT_TRUE(bundle);
  const VideoClipPtr clip = bundle->LoadVideoClip("BK01_02");
  ASSERT_TRUE(clip);
  EXPECT_EQ(bundle->LoadVideoClip("BK01_02"), clip);
  const double length = clip->length;
  bundle->Unload(false);
  // Drops the test's own reference to the bundle as well, so the decoding below has only the clip
  // and the file on disk to work with.
  bundle.reset();
  EXPECT_EQ(clip->length, length);
  int width = 0;
  // 2.4 s at 25 frames a second is 60 frames. Rounding matters, since a plain cast would give 59
  // if the product fell just below 60.
  EXPECT_EQ(CountDecodedFrames(*clip, &width), static_cast<int>(std::lround(2.4 * kFps)));
}

TEST_F(VideoClipTest, PlainFileClipCoversTheWholeFile) {
  const fs::path file = root / "in/video/BK01_02.mp4";
  const VideoClipPtr clip = VideoClip::FromFile(file.string());
  ASSERT_TRUE(clip);
  // A clip from a plain file keeps the case of the file name, whereas the same video taken from
  // the bundle is named in lower case.
  EXPECT_EQ(clip->name, "BK01_02");
  EXPECT_EQ(clip->offset, 0u);
  EXPECT_EQ(clip->size, fs::file_size(file));
  EXPECT_NEAR(clip->length, 2.4, kFrame);
  EXPECT_FALSE(VideoClip::FromFile((root / "in/notes.txt").string()));
  EXPECT_FALSE(VideoClip::FromFile((root / "missing.mp4").string()));
}

TEST_F(VideoClipTest, ProbeRefusesRangesOutsideTheFile) {
  const fs::path file = root / "in/video/BK01_01.mp4";
  const auto size = fs::file_size(file);
  EXPECT_TRUE(VideoClip::ProbeLength(file.string(), 0, size));
  // The full size counted from offset 1 ends one byte past the end of the file. The next two
  // ranges begin beyond the end and hold no bytes at all.
  EXPECT_FALSE(VideoClip::ProbeLength(file.string(), 1, size));
  EXPECT_FALSE(VideoClip::ProbeLength(file.string(), size + 10, 5));
  EXPECT_FALSE(VideoClip::ProbeLength(file.string(), 0, 0));
}

// Uses a scratch folder for each test, since the archive here is made by hand and shares nothing
// with the clips encoded above.
class VideoEntryTest : public ScratchDirTest {};

TEST_F(VideoEntryTest, OnlyStoredReadableVideosBecomeClips) {
  // Written with libzip directly: arbook-pack would never compress a video.
  const fs::path file = dir / "mixed.zip";
  demo::DemoVideoOptions options;
  options.seconds = 0.4;
  options.width = 160;
  options.height = 96;
  ASSERT_TRUE(demo::EncodeDemoVideo(dir / "real.mp4", options, nullptr));
  const auto realBytes = ReadAll(dir / "real.mp4");
  const std::string real(realBytes.begin(), realBytes.end());
  // Stored without compression, so it passes as an entry and can be refused only because its bytes
  // are no video.
  const std::string garbage(4096, 'g');
  {
    // libzip reads the buffers at zip_close, so they live until then.
    int err = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_TRUE(za);
    auto add = [&](const char* name, const std::string& bytes, zip_int32_t method) {
      zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
      const zip_int64_t i = zip_file_add(za, name, src, 0);
      ASSERT_GE(i, 0);
      zip_set_file_compression(za, static_cast<zip_uint64_t>(i), method, 0);
    };
    add("video/deflated.mp4", real, ZIP_CM_DEFLATE);
    add("video/stored.mp4", real, ZIP_CM_STORE);
    add("video/garbage.mp4", garbage, ZIP_CM_STORE);
    // The bytes are those of the real video, so nothing but the name can rule this entry out.
    add("video/picture.png", real, ZIP_CM_STORE);
    ASSERT_EQ(zip_close(za), 0);
  }
  const auto bundle = OpenPolling(file.string());
  ASSERT_TRUE(bundle);
  // Holds the same video as the stored entry and differs only in compression: a clip is a byte
  // range of the bundle file, and compressed bytes could not be played from there.
  EXPECT_FALSE(bundle->LoadVideoClip("deflated"));
  EXPECT_FALSE(bundle->LoadVideoClip("garbage"));
  EXPECT_FALSE(bundle->LoadVideoClip("picture"));
  const VideoClipPtr stored = bundle->LoadVideoClip("stored");
  ASSERT_TRUE(stored);
  EXPECT_NEAR(stored->length, 0.4, kFrame);
}

}  // namespace
}  // namespace arbook::test
