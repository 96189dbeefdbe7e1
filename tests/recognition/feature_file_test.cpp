// The target feature file: what is written reads back, and anything cut, damaged, foreign or
// out of bounds is refused with a reason instead of being trusted.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>

#include "platform/backends/opencv/target_features.h"

namespace arbook::testing {
namespace {

using opencv::DecodeFeatureFile;
using opencv::EncodeFeatureFile;
using opencv::TargetFeatures;

// The first target's name has seven characters, and BadFilesAreRefusedWithAReason counts on that
// in its offsets, so a change of that name moves the fields it overwrites.
std::vector<TargetFeatures> TwoTargets() {
  std::vector<TargetFeatures> out(2);
  for (int t = 0; t < 2; ++t) {
    auto& f = out[t];
    f.name = t == 0 ? "BK01_01" : "BK02_CHA03";
    f.printedWidth = 0.21f;
    f.imageWidth = 600;
    f.imageHeight = 800;
    // Five keypoints for the first target and six for the second, with names of seven and nine
    // characters, so the two records differ in length and the second reads back only if the first
    // was consumed exactly.
    for (int k = 0; k < 5 + t; ++k) {
      f.keypoints.push_back({float(10 * k), float(20 * k), 7.5f, float(k)});
      for (int b = 0; b < TargetFeatures::kDescriptorBytes; ++b) f.descriptors.push_back(std::uint8_t(k * 31 + b));
    }
    // Filled with 100 for the first target and 101 for the second, so thumbnails given to the
    // wrong target show up.
    f.thumbnail.assign(TargetFeatures::kThumbnailSide * TargetFeatures::kThumbnailSide, std::uint8_t(100 + t));
  }
  return out;
}

TEST(FeatureFile, WhatIsWrittenReadsBack) {
  const auto targets = TwoTargets();
  std::vector<TargetFeatures> back;
  std::string error;
  ASSERT_TRUE(DecodeFeatureFile(EncodeFeatureFile(targets), back, error)) << error;
  // Stops the test here on a wrong count, since the loop indexes both entries.
  ASSERT_EQ(back.size(), 2u);
  for (size_t t = 0; t < 2; ++t) {
    EXPECT_EQ(back[t].name, targets[t].name);
    EXPECT_EQ(back[t].imageWidth, 600);
    EXPECT_EQ(back[t].keypoints.size(), targets[t].keypoints.size());
    // The last keypoint stands for the list: its y is 20 * 4 = 80 in the first target and 20 * 5 =
    // 100 in the second.
    EXPECT_EQ(back[t].keypoints.back().y, targets[t].keypoints.back().y);
    EXPECT_EQ(back[t].descriptors, targets[t].descriptors);
    EXPECT_EQ(back[t].thumbnail, targets[t].thumbnail);
  }
}

// Rewrites one little-endian 32-bit field and the checksum after it, so that the field's own
// check is what refuses the file.
std::vector<std::uint8_t> WithField(std::vector<std::uint8_t> bytes, size_t offset, std::uint32_t value) {
  auto put = [&](size_t at, std::uint32_t v) {
    // Lowest byte first: 0x7FFFFFFF is stored as FF FF FF 7F.
    for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(v >> (8 * i));
  };
  put(offset, value);
  // The checksum is the last four bytes and covers everything before them, so it is computed only
  // after the field has changed.
  const size_t body = bytes.size() - 4;
  put(body, static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(body))));
  return bytes;
}

TEST(FeatureFile, BadFilesAreRefusedWithAReason) {
  const auto good = EncodeFeatureFile(TwoTargets());
  // In the table below the target count is at byte 16 and the first target starts at 20: name
  // length (4 bytes), name (7), printed width (4), then the picture width at 35 and the keypoint
  // count at 20 + 4 + 7 + 4 + 8 = 43. The flipped and cut files keep a stale checksum on purpose.
  // A count of 0x7FFFFFFF must fail the count's own limit, while 60000 must pass it and run out of
  // data.
  struct Case {
    const char* what;
    // Each call damages its own copy, so `good` stays intact for the cases after it.
    std::function<std::vector<std::uint8_t>()> make;
    // Only a part of the expected message, looked for anywhere in the error text.
    const char* reason;
  } cases[] = {
      {"empty", [] { return std::vector<std::uint8_t>{}; }, "too short"},
      {"foreign", [&] { auto b = good; b[0] = 'P'; return b; }, "not a target feature file"},
      {"one byte flipped", [&] { auto b = good; b[b.size() / 2] ^= 0x40; return b; }, "checksum"},
      {"cut short", [&] { return std::vector<std::uint8_t>(good.begin(), good.end() - 9); }, "checksum"},
      {"another version", [&] { return WithField(good, 8, opencv::kFeatureFileVersion + 1); }, "another version"},
      {"the version before", [&] { return WithField(good, 8, opencv::kFeatureFileVersion - 1); }, "another version"},
      {"no targets", [&] { return WithField(good, 16, 0); }, "target count"},
      {"huge target count", [&] { return WithField(good, 16, 0xFFFFFFFF); }, "target count"},
      {"huge keypoint count", [&] { return WithField(good, 20 + 4 + 7 + 4 + 8, 0x7FFFFFFF); }, "keypoint count"},
      {"keypoints past the end", [&] { return WithField(good, 20 + 4 + 7 + 4 + 8, 60000); }, "cut short"},
      {"zero picture width", [&] { return WithField(good, 20 + 4 + 7 + 4, 0); }, "picture size"},
      {"name length 0", [&] { return WithField(good, 20, 0); }, "name length"},
  };
  for (const auto& c : cases) {
    std::vector<TargetFeatures> out;
    std::string error;
    EXPECT_FALSE(DecodeFeatureFile(c.make(), out, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    // A refusal must hand back no targets, not even ones read before the bad field.
    EXPECT_TRUE(out.empty()) << c.what;
  }
}

}  // namespace
}  // namespace arbook::testing
