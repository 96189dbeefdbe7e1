// WAV clips: the bytes a writer of 16-bit PCM may produce (any channel count and rate, plain
// or extensible header), read back sample for sample; and the same clips requested by
// "file://" address, the way the page loader asks for a recording.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/engine/background_work.h"
#include "platform/media/wav.h"
#include "platform/services/audio_clip_request.h"

namespace arbook::test {
namespace {

// Low byte first. Masking makes it work for negative samples too: -300 becomes D4 FE.
void Put16(std::vector<std::uint8_t>& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xff));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
// Low byte first as well: 44100 becomes 44 AC 00 00.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, so `t` must hold at least four.
void Tag(std::vector<std::uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

// A 16-bit PCM file written by hand; sample i of the file is `first + i` (interleaved).
std::vector<std::uint8_t> Pcm16(int channels, int rate, int frames, bool extensible, int first = -300) {
  // Built apart from the file because its size is written in front of it: 16 bytes for the plain
  // header, 40 for the extensible one (16 + 2 + 2 + 4 + 16).
  std::vector<std::uint8_t> fmt;
  // 0xFFFE says that the real format is named by the sub-format GUID further on; 1 is PCM
  // directly.
  Put16(fmt, extensible ? 0xFFFE : 1);
  Put16(fmt, channels);
  Put32(fmt, static_cast<std::uint32_t>(rate));
  Put32(fmt, static_cast<std::uint32_t>(rate * channels * 2));
  Put16(fmt, channels * 2);
  Put16(fmt, 16);
  if (extensible) {
    // Counts what follows it in this chunk: 2 bytes of valid bits, 4 of channel mask and 16 of
    // GUID.
    Put16(fmt, 22);  // extra bytes
    Put16(fmt, 16);  // valid bits
    Put32(fmt, 0);   // channel mask
    // PCM sub-format GUID 00000001-0000-0010-8000-00aa00389b71.
    const std::uint8_t guid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71};
    fmt.insert(fmt.end(), guid, guid + 16);
  }
  std::vector<std::uint8_t> data;
  // The values must stay within 16 bits. The longest clip here, 500 stereo frames, runs from -300
  // to 699.
  for (int i = 0; i < frames * channels; ++i) Put16(data, first + i);
  std::vector<std::uint8_t> b;
  Tag(b, "RIFF");
  // Everything after this field: "WAVE", then each chunk with its 8-byte head. Four plain mono
  // frames give 4 + 24 + 16 = 44, in a file of 52 bytes.
  Put32(b, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size()));
  Tag(b, "WAVE");
  Tag(b, "fmt ");
  Put32(b, static_cast<std::uint32_t>(fmt.size()));
  b.insert(b.end(), fmt.begin(), fmt.end());
  Tag(b, "data");
  Put32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

struct Layout {
  int channels, rate;
  bool extensible;
};

// GoogleTest finds this through the type's namespace and uses it to print the parameter when a
// case fails.
void PrintTo(const Layout& l, std::ostream* os) {
  *os << l.channels << " channels at " << l.rate << " Hz" << (l.extensible ? ", extensible header" : "");
}

class WavLayouts : public ::testing::TestWithParam<Layout> {};

TEST_P(WavLayouts, SixteenBitPcmReadsBackSampleForSample) {
  const Layout l = GetParam();
  const int frames = 37;
  auto bytes = Pcm16(l.channels, l.rate, frames, l.extensible);
  AudioClipPtr clip = DecodeWav(bytes, "BK02_05");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "BK02_05");
  EXPECT_EQ(clip->channels(), l.channels);
  EXPECT_EQ(clip->frequency(), l.rate);
  EXPECT_EQ(clip->samples(), frames);
  EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(frames) / l.rate);
  // An ASSERT, since the loop below indexes the data up to this size.
  ASSERT_EQ(clip->data().size(), static_cast<size_t>(frames * l.channels));
  for (int i = 0; i < frames * l.channels; ++i) ASSERT_FLOAT_EQ(clip->data()[i], (-300 + i) / 32768.0f) << i;
}

INSTANTIATE_TEST_SUITE_P(ChannelsAndRates, WavLayouts,
                         ::testing::Values(Layout{1, 44100, false}, Layout{2, 48000, false}, Layout{1, 8000, false},
                                           Layout{2, 22050, true}, Layout{6, 96000, true}, Layout{3, 11025, false}),
                         [](const auto& info) {
                           // Test names must be unique and take only letters, digits and
                           // underscores, such as "2ch_22050_extensible".
                           const Layout& l = info.param;
                           return std::to_string(l.channels) + "ch_" + std::to_string(l.rate) +
                                  (l.extensible ? "_extensible" : "_plain");
                         });

TEST(Wav, WhatTheAppWritesReadsBack) {
  auto clip = AudioClip::Create("rec", 100, 2, 16000);
  // Values run from -20/21 to 20/21, so none is clipped. The period of 41 is odd, so both channels
  // pass through all the values.
  for (size_t i = 0; i < clip->data().size(); ++i) clip->data()[i] = (static_cast<int>(i % 41) - 20) / 21.0f;
  AudioClipPtr back = DecodeWav(EncodeWav(*clip), "rec");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->channels(), 2);
  EXPECT_EQ(back->frequency(), 16000);
  ASSERT_EQ(back->data().size(), clip->data().size());
  // Two 16-bit steps: one for the writer's truncation, one for scaling by 32767 on writing and
  // 32768 on reading.
  for (size_t i = 0; i < clip->data().size(); ++i) EXPECT_NEAR(back->data()[i], clip->data()[i], 1.0 / 16384);
}

TEST(Wav, AnythingButPcmIsRefused) {
  auto floatFormat = Pcm16(1, 44100, 4, false);
  // The format code sits at byte 20, after 12 bytes of RIFF head and 8 of chunk head.
  floatFormat[20] = 3;  // IEEE float
  auto extensibleFloat = Pcm16(2, 44100, 4, true);
  // First byte of the sub-format GUID, 24 bytes into the chunk: 16 + 2 + 2 + 4.
  extensibleFloat[20 + 24] = 3;
  auto noData = Pcm16(1, 44100, 4, false);
  // Cuts right after the fmt chunk (12 + 8 + 16), so the format is whole but there is no data
  // chunk.
  noData.resize(36);
  auto notRiff = Pcm16(1, 44100, 4, false);
  notRiff[0] = 'X';
  for (const auto& bytes : {floatFormat, extensibleFloat, noData, notRiff}) EXPECT_EQ(DecodeWav(bytes, "x"), nullptr);
}

class AudioClipRequestTest : public ::testing::Test {
 protected:
  // The test's name keeps tests from sharing a folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("arbook-wav-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "BK01");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  static AudioClipPtr Wait(AudioClipRequest& request) {
    // Polls for at least two seconds, so a request that does not finish fails the test instead of
    // hanging it.
    for (int i = 0; i < 2000 && !request.done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(request.done());
    return request.clip();
  }
};

TEST_F(AudioClipRequestTest, AFileAddressGivesTheDecodedClipNamedAfterTheFile) {
  auto bytes = Pcm16(2, 22050, 500, false);
  // The temporary stream closes at the end of the statement, so the whole file is on disk before
  // it is requested.
  std::ofstream(dir / "BK01" / "BK01_03.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                         static_cast<std::streamsize>(bytes.size()));
  auto request = AudioClipRequest::Get("file://" + (dir / "BK01" / "BK01_03.wav").string());
  AudioClipPtr clip = Wait(*request);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "BK01_03");
  EXPECT_EQ(clip->samples(), 500);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_TRUE(request->error().empty());
  EXPECT_EQ(BackgroundWork::Pending(), 0);
}

TEST_F(AudioClipRequestTest, AMissingOrBrokenFileOrAnotherSchemeGivesNoClipAndSaysWhy) {
  // The tags stand in the right places, but what follows is too short for a chunk head.
  std::ofstream(dir / "broken.wav") << "RIFF....WAVEjunk";
  for (const std::string& url : {"file://" + (dir / "missing.wav").string(), "file://" + (dir / "broken.wav").string(),
                                std::string("http://127.0.0.1:1/BK01_03.wav")}) {
    auto request = AudioClipRequest::Get(url);
    EXPECT_EQ(Wait(*request), nullptr) << url;
    EXPECT_FALSE(request->error().empty()) << url;
  }
}

}  // namespace
}  // namespace arbook::test
