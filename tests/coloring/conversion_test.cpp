// Reduction to black outlines on white: the fixed ratio at its boundaries, and the adaptive
// threshold with its summed-area table, compared bit for bit with the transcription.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "coloring/drawable_texture_container.h"
#include "coloring/integral_image.h"
#include "paint_support.h"
#include "reference_paint.h"
#include "test_pictures.h"

namespace arbook {
namespace {

using reference::Picture;
using testing_support::MakeContainer;
using testing_support::SamePixels;

// Checks the reduction to black and white against a second implementation in `reference`, by
// giving both the same picture and comparing the results exactly. The fixed ratio is first pinned
// by hand-picked pixels at its boundary and then by random pictures; the adaptive threshold runs
// over several sizes. The last tests compare the summed-area table and the gray reading by
// themselves, which helps to place a fault in the adaptive result. All random data comes from
// fixed seeds, so a failure repeats.
struct RatioCase {
  std::string name;
  Rgba32 pixel;
  bool byPercent;  // the percent constructor at 0.8, else conversion at the default ratio 0.5
  Rgba32 expected;
};

// Without this, googletest would print the raw bytes of the struct in a failure message.
void PrintTo(const RatioCase& k, std::ostream* os) { *os << k.name; }

class FixedRatio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(FixedRatio, PixelBecomesBlackOrWhite) {
  const RatioCase& k = GetParam();
  const std::vector<Rgba32> pixels(6, k.pixel);
  const PictureSource source{3, 2, pixels};
  // The float argument picks the percent overload. In the other call the first flag asks for
  // conversion and the second, when true, for the adaptive threshold in place of the fixed ratio.
  auto made = k.byPercent ? DrawableTextureContainer::Create(source, 0.8f)
                          : DrawableTextureContainer::Create(source, true, false);
  ASSERT_TRUE(made.container) << made.error;
  for (Rgba32 p : made.container->getPixels()) EXPECT_EQ(p, k.expected);
  // The whole converted buffer reached the texture.
  EXPECT_TRUE(SamePixels(made.container->getTexture()->GetPixels32(), made.container->getPixels(), 3));
}

constexpr Rgba32 B = DrawableTextureContainer::BLACK, W = DrawableTextureContainer::WHITE;

// A pixel turns white when its channel sum is above ratio * 765. At 0.8 the limit is 612, so 3 *
// 204 = 612 stays black and 613 turns white; at 0.5 it is 382.5, between 382 and 383. Alpha does
// not count, as the transparent cases show.
INSTANTIATE_TEST_SUITE_P(
    PureBWBoundaries, FixedRatio,
    ::testing::Values(RatioCase{"Grey204AtPoint8", {204, 204, 204, 255}, true, B},
                      RatioCase{"Sum613AtPoint8", {205, 204, 204, 255}, true, W},
                      RatioCase{"Sum612AtPoint8", {255, 255, 102, 255}, true, B},
                      RatioCase{"TransparentWhiteAtPoint8", {255, 255, 255, 0}, true, W},
                      RatioCase{"TransparentBlackAtPoint8", {0, 0, 0, 0}, true, B},
                      RatioCase{"Sum382AtHalf", {127, 127, 128, 255}, false, B},
                      RatioCase{"Sum383AtHalf", {128, 127, 128, 255}, false, W},
                      RatioCase{"HalfTransparentAtHalf", {200, 200, 200, 100}, false, W}),
    [](const auto& info) { return info.param.name; });

Picture RandomColours(int w, int h, std::uint32_t seed) {
  Picture p = testpics::Solid(w, h, reference::kWhite);
  std::mt19937 rng(seed);
  // Each channel keeps the low eight bits of its own draw. Braces fix the order of evaluation, so
  // a seed gives the same picture on each run.
  for (auto& c : p.pixels) c = Rgba32{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
  return p;
}

TEST(FixedRatioMatchesTranscription, EveryRatioIncludingExactSums) {
  std::mt19937 rng(5);
  // Zero, one and -0.1 cover the ends, where nearly all or all pixels fall on one side. The
  // fractions of 765 put the limit on or between whole channel sums, where float rounding could
  // tip the result.
  std::vector<float> ratios = {0.0f, 0.5f, 0.8f, 1.0f, -0.1f, 612.0f / 765.0f, 382.5f / 765.0f};
  for (int i = 0; i < 12; ++i) ratios.push_back(static_cast<float>(rng() % 766) / 765.0f);
  for (float ratio : ratios) {
    Picture expected = RandomColours(67, 45, rng());
    // The container is made first because the reference converts `expected` in place; both must
    // start from the same pixels.
    auto c = MakeContainer(expected);
    reference::ConvertToPureBW(expected, ratio);
    c->ConvertToPureBW(ratio);
    EXPECT_TRUE(SamePixels(c->getPixels(), expected.pixels, expected.width)) << "ratio " << ratio;
  }
}

TEST(FixedRatio, OnePixelWithoutUpload) {
  Picture p = RandomColours(9, 7, 77);
  // The sum 613 is just above 0.8 * 765 = 612, so this pixel must turn white; its low alpha has no
  // say.
  p.pixels[3 * 9 + 4] = Rgba32{205, 204, 204, 10};
  auto c = MakeContainer(p);
  const int uploads = c->getTexture()->uploadCount();
  c->ConvertPixelToPureBW(4, 3, 0.8f);
  // With a width of 9, x = 9 in row 3 would be flat index 36, the first pixel of row 4. The full
  // comparison below would show it if that pixel were changed.
  c->ConvertPixelToPureBW(9, 3, 0.8f);  // outside: ignored
  std::vector<Rgba32> expected = p.pixels;
  expected[3 * 9 + 4] = DrawableTextureContainer::WHITE;
  EXPECT_TRUE(SamePixels(c->getPixels(), expected, 9));
  EXPECT_EQ(c->getTexture()->uploadCount(), uploads);
}

// Smooth fields with noise and drawn lines: many pixels sit near 0.85 of their local mean.
Picture Scanned(int w, int h, std::uint32_t seed) {
  Picture p = testpics::Solid(w, h, reference::kWhite);
  std::mt19937 rng(seed);
  std::normal_distribution<float> noise(0.0f, 12.0f);
  const float fx = 0.02f + (rng() % 100) / 1000.0f, fy = 0.02f + (rng() % 100) / 1000.0f;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float base = 170.0f + 60.0f * std::sin(fx * x) * std::cos(fy * y);
      // Two families of slanted lines, one two pixels wide per row, are drawn 120 darker than the
      // field. A negative 2 * x - y is harmless, since its remainder is still zero at multiples of
      // 53.
      if ((x + 3 * y) % 37 < 2 || (2 * x - y) % 53 == 0) base -= 120.0f;
      // The clamp has to come before the cast, because converting a float outside 0 to 255 to
      // uint8_t is undefined. Each channel draws its own noise.
      auto ch = [&](float v) { return static_cast<uint8_t>(std::clamp(v + noise(rng), 0.0f, 255.0f)); };
      p.pixels[y * w + x] = Rgba32{ch(base), ch(base * 0.95f), ch(base * 1.05f), uint8_t(rng())};
    }
  }
  return p;
}

struct SizeCase {
  int w, h;
};

void PrintTo(const SizeCase& k, std::ostream* os) { *os << k.w << "x" << k.h; }

class AdaptiveThreshold : public ::testing::TestWithParam<SizeCase> {};

TEST_P(AdaptiveThreshold, MatchesTranscriptionBitForBit) {
  const auto [w, h] = GetParam();
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    // Seeds 1 and 2 give scan-like pictures, and the width is mixed in so that sizes differ; seed
    // 3 gives pure noise.
    Picture expected = seed == 3 ? RandomColours(w, h, seed) : Scanned(w, h, seed * 31 + w);
    const PictureSource source{w, h, expected.pixels};
    auto made = DrawableTextureContainer::Create(source, true, true);
    ASSERT_TRUE(made.container) << made.error;
    // Runs after Create because it overwrites the pixels that `source` was built from.
    reference::BradleyLocalTreshold(expected);
    EXPECT_TRUE(SamePixels(made.container->getPixels(), expected.pixels, w)) << w << "x" << h << " seed " << seed;
    EXPECT_TRUE(SamePixels(made.container->getTexture()->GetPixels32(), expected.pixels, w));
  }
}

// The sizes run from a single pixel and a narrow strip, where a neighbourhood is cut off by the
// borders, to pictures with unequal sides.
INSTANTIATE_TEST_SUITE_P(BradleySizes, AdaptiveThreshold,
                         ::testing::Values(SizeCase{1, 1}, SizeCase{5, 90}, SizeCase{41, 41},
                                           SizeCase{42, 43}, SizeCase{100, 77}, SizeCase{301, 203}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST(IntegralImageTable, EntriesAndMeansMatchTranscription) {
  Picture p = Scanned(123, 97, 8);
  auto c = MakeContainer(p);
  const IntegralImage table(*c);
  const reference::Table expected = reference::IntegralTable(p);
  ASSERT_EQ(table.Width(), 123);
  ASSERT_EQ(table.Height(), 97);
  // Both loops include the upper bound: the table has one more column and row than the picture.
  for (int x = 0; x <= 123; ++x)
    for (int y = 0; y <= 97; ++y) ASSERT_EQ(table.At(x, y), expected[x][y]) << x << ", " << y;

  std::mt19937 rng(9);
  for (int i = 0; i < 2000; ++i) {
    int x1 = rng() % 123, x2 = rng() % 123, y1 = rng() % 97, y2 = rng() % 97;
    // The corners are put in order first, as the call is given x1 <= x2 and y1 <= y2 here. Equal
    // corners can occur and are kept.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    ASSERT_EQ(table.getRectangleMeanUnsafe(x1, y1, x2, y2), reference::RectangleMean(expected, x1, y1, x2, y2));
  }
}

TEST(GrayValue, ReadsTheFlatIndexAndGivesZeroOutsideTheBuffer) {
  Picture p = RandomColours(8, 5, 4);
  auto c = MakeContainer(p);
  // The index is y * 8 + x, and just that index is checked against the 40 pixels. So (8, 0) reads
  // index 8, which is (0, 1), and (-1, 1) reads index 7, which is (7, 0). Points (8, 4) and (0, 5)
  // give 40 and (-1, 0) gives -1, all outside, so they yield zero.
  const int points[][2] = {{0, 0}, {7, 4}, {3, 2}, {8, 0}, {8, 4}, {-1, 0}, {-1, 1}, {0, 5}, {-9, 0}, {0, -1}};
  for (auto& q : points)
    EXPECT_EQ(c->getGrayFloat(q[0], q[1]), reference::GrayFloat(p, q[0], q[1])) << q[0] << ", " << q[1];
  EXPECT_EQ(c->getGrayFloat(8, 4), 0.0f);
  EXPECT_EQ(c->getGrayFloat(-1, 0), 0.0f);
  EXPECT_EQ(c->getGrayFloat(8, 0), reference::GrayFloat(p, 0, 1));
}

}  // namespace
}  // namespace arbook
