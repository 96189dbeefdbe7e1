// Alpha compositing, the export file name and the picture names that may become file names.
#include <gtest/gtest.h>

#include <ctime>

#include "coloring/drawing_files.h"
#include "coloring/image_helpers.h"

namespace arbook {
namespace {

// Makes a picture of one colour, so a blend of two of them has the same expected value at every
// pixel.
TexturePtr Solid(int w, int h, Color32 c) {
  TexturePtr t = Texture2D::Create(w, h);
  t->SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, c));
  t->Apply();
  return t;
}

// The widths match and only the heights differ, so a check of the width alone would not pass. The
// refusal is reported through a null picture and the exact message.
TEST(AlphaBlend, RefusesPicturesOfDifferentSizesWithItsMessage) {
  auto blended = ImageHelpers::AlphaBlend(*Solid(4, 4, {}), *Solid(4, 5, {}));
  EXPECT_EQ(blended.picture, nullptr);
  EXPECT_EQ(blended.error, "AlphaBlend only works with two equal sized images");
}

// Colours are given with straight alpha, not multiplied by it, in the inputs and in the result.
struct BlendCase {
  Color32 bottom, top, result;
};

class AlphaBlendCases : public ::testing::TestWithParam<BlendCase> {};

// The 3 x 2 size is not square, so swapped width and height would be noticed. The result must
// already have been applied when it is returned.
TEST_P(AlphaBlendCases, LaysTheTopOverTheBottom) {
  const BlendCase c = GetParam();
  TexturePtr bottom = Solid(3, 2, c.bottom), top = Solid(3, 2, c.top);
  auto blended = ImageHelpers::AlphaBlend(*bottom, *top);
  ASSERT_NE(blended.picture, nullptr) << blended.error;
  EXPECT_EQ(blended.picture->width(), 3);
  EXPECT_EQ(blended.picture->height(), 2);
  EXPECT_GE(blended.picture->applyCount(), 1);
  // Float arithmetic truncated to bytes: a channel may land one below the exact value.
  for (const Color32& p : blended.picture->GetPixels32()) {
    // The tolerance of 1 also applies upwards. The values are compared as doubles, so a difference
    // between two bytes cannot wrap around.
    ASSERT_NEAR(p.r, c.result.r, 1);
    ASSERT_NEAR(p.g, c.result.g, 1);
    ASSERT_NEAR(p.b, c.result.b, 1);
    ASSERT_NEAR(p.a, c.result.a, 1);
  }
  // The inputs stay as they were.
  EXPECT_EQ(bottom->GetPixel32(0, 0), c.bottom);
  EXPECT_EQ(top->GetPixel32(0, 0), c.top);
}

// An alpha of 51 is 51 / 255 = 0.2. Over opaque black, white gives 0.2 x 255 + 0.8 x 0 = 51 with
// alpha 0.2 + 0.8 = 1. Over clear, the weighted colour 0.2 x 255 is divided by the result alpha
// 0.2, which brings back 255. Where both alphas are 0 there is nothing to divide by, and clear
// black is expected whatever the input colours.
INSTANTIATE_TEST_SUITE_P(
    Pixels, AlphaBlendCases,
    ::testing::Values(BlendCase{{10, 20, 30, 255}, {200, 100, 50, 255}, {200, 100, 50, 255}},  // opaque top wins
                      BlendCase{{10, 20, 30, 255}, {200, 100, 50, 0}, {10, 20, 30, 255}},      // clear top shows bottom
                      BlendCase{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},                     // nothing anywhere
                      BlendCase{{255, 0, 0, 0}, {0, 0, 255, 0}, {0, 0, 0, 0}},
                      // Half-covering white over opaque black: grey, opaque.
                      BlendCase{{0, 0, 0, 255}, {255, 255, 255, 51}, {51, 51, 51, 255}},
                      // Half-covering white over clear: white of the top's coverage.
                      BlendCase{{0, 0, 0, 0}, {255, 255, 255, 51}, {255, 255, 255, 51}}));

// Holds the date as people write it, with the full year and months from 1.
struct NameCase {
  int year, month, day, hour, minute, second;
  const char* picture;
  const char* name;
};

class ExportNames : public ::testing::TestWithParam<NameCase> {};

// std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2. Its
// other fields stay zero.
TEST_P(ExportNames, StampTheLocalDateAndTime) {
  const NameCase c = GetParam();
  std::tm t{};
  t.tm_year = c.year - 1900;
  t.tm_mon = c.month - 1;
  t.tm_mday = c.day;
  t.tm_hour = c.hour;
  t.tm_min = c.minute;
  t.tm_sec = c.second;
  EXPECT_EQ(drawing_files::ExportFileName(t, c.picture), c.name);
}

// The second case needs a leading zero in five fields: 3, 5, 9, 7 and 3 become 0305-090703. The
// others cover the last second of a year and midnight.
INSTANTIATE_TEST_SUITE_P(Stamps, ExportNames,
                         ::testing::Values(NameCase{2023, 12, 31, 23, 59, 59, "1-01", "20231231-235959-1-01.png"},
                                           NameCase{2024, 3, 5, 9, 7, 3, "2-05", "20240305-090703-2-05.png"},
                                           NameCase{2025, 1, 1, 0, 0, 0, "3-09", "20250101-000000-3-09.png"}));

// A single dot is accepted, but two in a row are refused anywhere in the name, even in x..y, which
// is no parent folder. Both kinds of slash, control characters and the empty name are refused too.
TEST(PictureNames, OnlyNamesThatStayInTheirFolderBecomeFileNames) {
  for (const char* ok : {"1-01", "pic01", "thumb-x", "a.b"}) EXPECT_TRUE(drawing_files::IsSafePictureName(ok)) << ok;
  // The escape in the sixth name ends before the letter x, which is no hex digit, so that name is
  // the byte 1 followed by x.
  for (const char* bad : {"", "..", "a/b", "a\\b", "x..y", "\x01x", "a\nb", "a\x7f"})
    EXPECT_FALSE(drawing_files::IsSafePictureName(bad)) << bad;
}

}  // namespace
}  // namespace arbook
