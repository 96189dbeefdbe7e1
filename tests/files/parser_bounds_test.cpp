// Headers and nesting checked before the decoders run: picture sizes from PNG, JPEG and BMP
// headers, a WAV whose header declares more than the bound, a feature file whose targets
// have no keypoints, glTF JSON nested far deeper than any figure, and a preferences file that
// is a folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/backends/gltf/gltf_model_codec.h"
#include "platform/backends/opencv/target_features.h"
#include "platform/engine/diagnostics.h"
#include "platform/media/picture_header.h"
#include "platform/media/wav.h"
#include "platform/services/preferences.h"

namespace arbook::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Stops after the 13 IHDR data bytes, 29 bytes in all, with no checksum and no pixel data. A
// verdict on these bytes therefore shows that the size comes from the header alone.
Bytes Png(std::uint32_t w, std::uint32_t h) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG stores numbers with the highest byte first, hence the shift from 24 down to 0: a width of
  // 1080 (0x0438) is written as 00 00 04 38.
  for (std::uint32_t v : {w, h})
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  b.insert(b.end(), {8, 6, 0, 0, 0});
  return b;
}

// A JPEG start, a large metadata segment, then the frame header with the size.
Bytes Jpeg(std::uint16_t w, std::uint16_t h) {
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE1, 0x10, 0x00};
  // The segment length 0x1000 counts its own two bytes, so 4094 filler bytes complete it. The
  // parser has to step over the segment by that length to reach the frame header. The filler holds
  // no 0xFF, so nothing in it looks like a marker.
  b.resize(b.size() + 0x1000 - 2, 0x55);
  // A frame header stores the height before the width, both with the high byte first. The bytes
  // end at the component count, short of the 17 the length field declares, because the size is
  // already complete there.
  b.insert(b.end(), {0xFF, 0xC0, 0x00, 0x11, 0x08, std::uint8_t(h >> 8), std::uint8_t(h), std::uint8_t(w >> 8),
                     std::uint8_t(w), 0x03});
  return b;
}

Bytes Bmp(std::int32_t w, std::int32_t h) {
  // 54 bytes are the 14-byte file header plus the 40-byte info header; fields not set below stay
  // zero.
  Bytes b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  for (int i = 0; i < 4; ++i) {
    // Width and height are little-endian at offsets 18 and 22. The cast to unsigned keeps the bit
    // pattern of a negative height: -480 becomes 0xFFFFFE20, stored as 20 FE FF FF.
    b[18 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(w) >> (8 * i));
    b[22 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(h) >> (8 * i));
  }
  return b;
}

TEST(PictureHeaders, SizesAreReadAndJudgedBeforeDecoding) {
  using picture_header::Verdict;
  // The cases sit close to each limit. 16384 x 3906 is 63,995,904 pixels and fits, while 8001 x
  // 8000 is 64,008,000 and does not. 16385 x 16 has few pixels and is refused for its side alone,
  // as 15 x 400 is for its short one.
  struct Case {
    const char* what;
    Bytes bytes;
    Verdict want;
  } cases[] = {
      {"a page-sized PNG", Png(1080, 1920), Verdict::fits},
      {"a PNG of 16384 x 3906", Png(16384, 3906), Verdict::fits},
      {"a PNG of 100000 x 100000", Png(100000, 100000), Verdict::tooLarge},
      {"a PNG of 40000 x 1", Png(40000, 1), Verdict::tooLarge},
      {"a PNG of 16385 x 16", Png(16385, 16), Verdict::tooLarge},
      {"a PNG of 8001 x 8000 (over 64 megapixels)", Png(8001, 8000), Verdict::tooLarge},
      {"a PNG of 1 x 1", Png(1, 1), Verdict::tooSmall},
      {"a PNG of 15 x 400", Png(15, 400), Verdict::tooSmall},
      {"a PNG of 0 x 10", Png(0, 10), Verdict::unknown},
      {"a JPEG of 640 x 480", Jpeg(640, 480), Verdict::fits},
      {"a JPEG of 65500 x 65500", Jpeg(65500, 65500), Verdict::tooLarge},
      {"a BMP of 640 x -480 (rows top first)", Bmp(640, -480), Verdict::fits},
      {"a BMP of 70000 x 10", Bmp(70000, 10), Verdict::tooLarge},
  };
  for (const Case& c : cases) {
    const auto h = picture_header::Parse(c.bytes);
    // A header that does not parse counts as unknown, so the 0 x 10 case passes whether Parse or
    // Check turns it down.
    const Verdict got = h ? picture_header::Check(*h) : Verdict::unknown;
    EXPECT_EQ(got, c.want) << c.what;
  }
  // Cut headers, other formats and a JPEG whose scan starts before any frame have no size.
  const Bytes png = Png(100, 100), jpeg = Jpeg(100, 100);
  // The PNG is cut after byte 20, which keeps the width but loses the height. The JPEG loses its
  // last 6 bytes, which leaves the frame marker and its length but no size.
  for (const Bytes& b : {Bytes(png.begin(), png.begin() + 20), Bytes(jpeg.begin(), jpeg.end() - 6), Bytes{'G', 'I', 'F', '8'},
                         Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0, 2}, Bytes{}})
    EXPECT_FALSE(picture_header::Parse(b)) << b.size() << " bytes";
}

TEST(PictureHeaders, FilesThatAreNoPlainFileAreUnreadableAtOnce) {
  const fs::path dir = fs::temp_directory_path() / ("picture_files_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Nobody writes to this FIFO, so a check that opened it in the ordinary blocking way would hang
  // the test instead of failing it.
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0644), 0);
  fs::create_directory(dir / "folder.png");
  EXPECT_EQ(picture_header::CheckFile((dir / "fifo.png").string()), picture_header::Verdict::unreadable);
  EXPECT_EQ(picture_header::CheckFile((dir / "folder.png").string()), picture_header::Verdict::unreadable);
  fs::remove_all(dir);
}

Bytes WavHeader(std::uint32_t dataBytes) {
  std::vector<std::uint8_t> wav = EncodeWav(*AudioClip::Create("c", 4, 1, 44100));
  // Bytes 40 to 43 hold the data chunk's length, little-endian. Only this field changes, so the
  // header now declares far more sound than the four encoded samples behind it.
  for (int i = 0; i < 4; ++i) wav[40 + i] = static_cast<std::uint8_t>(dataBytes >> (8 * i));
  return wav;
}

TEST(WavHeaders, AFileDeclaringMoreThanTheBoundIsRefusedUnread) {
  const fs::path dir = fs::temp_directory_path() / ("wav_files_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // 10 s at 44100 Hz declared, on a sparse file of a gigabyte.
  const Bytes head = WavHeader(10 * 44100 * 2);
  std::ofstream(dir / "long.wav", std::ios::binary).write(reinterpret_cast<const char*>(head.data()), head.size());
  // Growing the file fills it with zeros, so the declared 882,000 bytes really are there. If the
  // file's length decided instead of the header, the clip would come out at over 536 million
  // samples.
  fs::resize_file(dir / "long.wav", std::uintmax_t{1} << 30);
  std::string why;
  // 882,000 bytes at two per frame are 441,000 frames: above the bound of 220,500 here, below the
  // 485,100 of the second call.
  EXPECT_FALSE(ReadWav((dir / "long.wav").string(), "long", 5 * 44100, &why));
  EXPECT_NE(why.find("longer than any page"), std::string::npos) << why;
  // Within the bound it reads, and only the declared data (not the gigabyte) is taken.
  AudioClipPtr clip = ReadWav((dir / "long.wav").string(), "long", 11 * 44100, &why);
  ASSERT_TRUE(clip) << why;
  EXPECT_EQ(clip->samples(), 10 * 44100);
  const auto parsed = ParseWavHeader(head);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->dataOffset, 44u);
  // The frame count comes from the declared length, although the bytes passed in hold only four
  // samples.
  EXPECT_EQ(parsed->frames, 10u * 44100);
  fs::create_directory(dir / "folder.wav");
  EXPECT_FALSE(ReadWav((dir / "folder.wav").string(), "f", 44100, &why));
  EXPECT_EQ(why, "not a regular file");
  fs::remove_all(dir);
}

TEST(FeatureFiles, TargetsWithoutKeypointsRoundTrip) {
  opencv::TargetFeatures bare;
  bare.name = "BK01_01";
  bare.printedWidth = 0.2f;
  bare.imageWidth = bare.imageHeight = 64;
  bare.thumbnail.assign(64 * 64, 7);
  // Two targets are written so that the second can only be read back properly if the empty lists
  // of the first took up exactly the bytes they should.
  const std::vector<std::uint8_t> bytes = opencv::EncodeFeatureFile({bare, bare});
  std::vector<opencv::TargetFeatures> back;
  std::string error;
  ASSERT_TRUE(opencv::DecodeFeatureFile(bytes, back, error)) << error;
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(back[1].keypoints.empty());
  EXPECT_TRUE(back[1].descriptors.empty());
  EXPECT_EQ(back[1].thumbnail, bare.thumbnail);
}

// Wraps JSON in a binary glTF container without a binary chunk: a 12-byte file header, an 8-byte
// chunk header, then the text. JSON of 30 bytes is padded to 32 and gives a total length of 52.
std::vector<std::uint8_t> Glb(const std::string& json) {
  // Chunks must end on a multiple of four bytes. Spaces are the filler because they are harmless
  // after JSON, and the chunk length counts them.
  std::string padded = json;
  while (padded.size() % 4) padded += ' ';
  std::vector<std::uint8_t> b;
  auto put32 = [&b](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  b.insert(b.end(), {'g', 'l', 'T', 'F'});
  put32(2);
  put32(static_cast<std::uint32_t>(20 + padded.size()));
  put32(static_cast<std::uint32_t>(padded.size()));
  b.insert(b.end(), {'J', 'S', 'O', 'N'});
  b.insert(b.end(), padded.begin(), padded.end());
  return b;
}

TEST(GltfFigures, JsonNestedFarTooDeepIsRefusedBeforeParsing) {
  gltf::GltfModelCodec codec;
  // The brackets balance, so this is well-formed JSON and only its depth can be the reason for a
  // refusal.
  const std::string deep = R"({"asset":{"version":"2.0"},"extras":)" + std::string(20000, '[') + std::string(20000, ']') + "}";
  std::string error;
  EXPECT_FALSE(codec.DecodeGlb(Glb(deep), "deep", error));
  EXPECT_NE(error.find("nests deeper"), std::string::npos) << error;

  // The same from a .gltf file.
  const fs::path file = fs::temp_directory_path() / ("deep_" + std::to_string(::getpid()) + ".gltf");
  std::ofstream(file) << deep;
  // Cleared so that the message of the first refusal cannot satisfy the check on the second.
  error.clear();
  EXPECT_FALSE(codec.LoadFile(file.string(), error));
  EXPECT_NE(error.find("nests deeper"), std::string::npos) << error;
  fs::remove(file);

  // Brackets inside strings are text, not nesting: the bound does not refuse them.
  const std::string quoted = R"({"asset":{"version":"2.0"},"extras":{"note":")" + std::string(500, '[') + R"("}})";
  error.clear();
  // The result is ignored on purpose: this test does not care whether such a bare document
  // decodes, only that depth is not the complaint.
  codec.DecodeGlb(Glb(quoted), "quoted", error);
  EXPECT_EQ(error.find("nests deeper"), std::string::npos) << error;
}

TEST(PreferencesFile, AFolderOrAFifoInItsPlaceStartsEmptyAndSaysSo) {
  const fs::path dir = fs::temp_directory_path() / ("prefs_kinds_" + std::to_string(::getpid()));
  fs::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  std::vector<std::string> reports;
  // The sink holds a reference to the local vector, so it has to be taken off again before the
  // test returns.
  Diagnostics::SetSink([&reports](const std::string& line) { reports.push_back(line); });
  for (const char* name : {"folder", "fifo"}) {
    reports.clear();
    Preferences::Open((dir / name).string());
    EXPECT_FALSE(Preferences::HasKey("lang"));
    // Exactly one line per opening: the problem is reported, and reported once.
    ASSERT_EQ(reports.size(), 1u) << name;
    EXPECT_NE(reports[0].find("not a regular file"), std::string::npos) << reports[0];
    // Writing still works where it can (the FIFO is replaced) and fails without a throw
    // where it cannot (a folder is never replaced).
    Preferences::SetString("lang", "eng");
    Preferences::Close();
  }
  Diagnostics::SetSink(nullptr);
  // Checked after both rounds are closed, so the outcome holds whether the value is written on
  // setting or on closing.
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(fs::is_regular_file(dir / "fifo"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace arbook::test
