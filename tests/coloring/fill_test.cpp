// The paint bucket: which pixels a fill changes, when it refuses to start, and that the fast
// scan gives exactly what the pixel-by-pixel queue algorithm gives, also when cut off.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "coloring/drawable_texture_container.h"
#include "coloring/fill_algorithm.h"
#include "fill_comparison.h"
#include "paint_support.h"
#include "reference_paint.h"
#include "test_pictures.h"

namespace arbook {
namespace {

using reference::Picture;
using testing_support::MakeContainer;
using testing_support::SamePixels;
using testpics::Set;

// Differs in red, green and blue from both black and white, so no fill with it on the outlined
// picture is refused for already having the target colour.
constexpr Rgba32 kPaint{200, 30, 40, 128};

// 40 x 30, white, with three outlined areas: one in the bottom-left corner (closed by rows and
// columns of the picture edge), one in the top-right corner, one inside.
struct OutlinedPicture {
  static constexpr int kW = 40, kH = 30;
  // The strict bounds of these three predicates leave the outlines out. They select 10 x 8 = 80, 9
  // x 9 = 81 and 9 x 7 = 63 pixels.
  static bool BottomLeft(int x, int y) { return x < 10 && y < 8; }
  static bool TopRight(int x, int y) { return x > 30 && y > 20; }
  static bool Inner(int x, int y) { return x > 15 && x < 25 && y > 10 && y < 18; }
  // The outline that closes the bottom-left area, a connected black shape.
  static bool CornerOutline(int x, int y) { return (x == 10 && y <= 10) || (y == 8 && x <= 10); }

  // Fills spread only through shared sides, so one-pixel lines are enough to close an area. The
  // two corner areas have lines on their inner sides only and rely on the picture edge for the
  // rest, which is where a missing bounds check in the fill would show. The three outlines do not
  // touch one another.
  static Picture Make() {
    Picture p = testpics::Solid(kW, kH, reference::kWhite);
    for (int i = 0; i <= 10; ++i) {
      Set(p, 10, i, reference::kBlack);
      Set(p, i, 8, reference::kBlack);
    }
    for (int i = 20; i < kH; ++i) Set(p, 30, i, reference::kBlack);
    for (int i = 30; i < kW; ++i) Set(p, i, 20, reference::kBlack);
    for (int i = 15; i <= 25; ++i) {
      Set(p, i, 10, reference::kBlack);
      Set(p, i, 18, reference::kBlack);
    }
    for (int i = 10; i <= 18; ++i) {
      Set(p, 15, i, reference::kBlack);
      Set(p, 25, i, reference::kBlack);
    }
    return p;
  }
};

struct AreaCase {
  std::string name;
  int x, y;
  // Gets the colour from before the fill: the test walks a copy of the original and visits a
  // position once, so no painted value reaches it.
  std::function<bool(int, int, Rgba32)> changes;  // by position and original colour
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const AreaCase& k, std::ostream* os) { *os << k.name; }

class EnclosedAreaFill : public ::testing::TestWithParam<AreaCase> {};

// Builds the expected picture from the original and the case's predicate, independently of the
// container, then compares the whole picture. A fill that leaks through an outline fails just as
// one that stops early.
TEST_P(EnclosedAreaFill, ColoursExactlyTheEnclosedArea) {
  const Picture original = OutlinedPicture::Make();
  auto c = MakeContainer(original);
  ASSERT_TRUE(c->PaintBucketTool(GetParam().x, GetParam().y, kPaint));

  std::vector<Rgba32> expected = original.pixels;
  int changed = 0;
  for (int y = 0; y < original.height; ++y) {
    for (int x = 0; x < original.width; ++x) {
      Rgba32& e = expected[y * original.width + x];
      if (GetParam().changes(x, y, e)) {
        // Guards the predicate itself: if it selected an outline pixel, the expected picture would
        // ask for black to be painted.
        ASSERT_FALSE(FillAlgorithm::compare(e, DrawableTextureContainer::BLACK));
        e = kPaint;
        ++changed;
      }
    }
  }
  // A predicate that selects nothing would describe no area, so that counts as a failure of the
  // case.
  ASSERT_GT(changed, 0);
  EXPECT_TRUE(SamePixels(c->getPixels(), expected, original.width));
}

bool IsWhite(Rgba32 c) { return FillAlgorithm::compare(c, DrawableTextureContainer::WHITE); }

INSTANTIATE_TEST_SUITE_P(
    FillAreas, EnclosedAreaFill,
    ::testing::Values(
        AreaCase{"CornerOnRowAndColumnZero", 4, 3, [](int x, int y, Rgba32) { return OutlinedPicture::BottomLeft(x, y); }},
        AreaCase{"SeedOnTheCorner", 0, 0, [](int x, int y, Rgba32) { return OutlinedPicture::BottomLeft(x, y); }},
        AreaCase{"CornerOnLastRowAndColumn", 39, 29, [](int x, int y, Rgba32) { return OutlinedPicture::TopRight(x, y); }},
        AreaCase{"Inner", 20, 14, [](int x, int y, Rgba32) { return OutlinedPicture::Inner(x, y); }},
        AreaCase{"Surrounding", 20, 4,
                 [](int x, int y, Rgba32 c) {
                   // Outline pixels belong to none of the three areas, so they have to be excluded
                   // by colour. Of the 1200 pixels 76 are outline and 224 lie in the closed areas,
                   // which leaves 900 to be painted.
                   return IsWhite(c) && !OutlinedPicture::BottomLeft(x, y) && !OutlinedPicture::TopRight(x, y) &&
                          !OutlinedPicture::Inner(x, y);
                 }}),
    [](const auto& info) { return info.param.name; });

TEST(FillOnBlack, RefusedUnlessAskedThenFillsTheConnectedOutline) {
  const Picture original = OutlinedPicture::Make();
  auto c = MakeContainer(original);
  // (10, 3) lies on the black column x = 10. The refusal must leave both the pixels and the dirty
  // flag alone, and the second half of the test relies on that, because it fills the same
  // container.
  EXPECT_FALSE(c->PaintBucketTool(10, 3, kPaint));
  EXPECT_TRUE(SamePixels(c->getPixels(), original.pixels, original.width));
  EXPECT_FALSE(c->getIsDirty());

  // With drawing on black allowed, the black target spreads along the connected line only: 11 + 11
  // - 1 = 21 pixels. The other two outlines are black too but stay, since they do not touch this
  // one.
  ASSERT_TRUE(FillAlgorithm::fillImageWithContainer(10, 3, *c, kPaint, true));
  std::vector<Rgba32> expected = original.pixels;
  for (int y = 0; y < original.height; ++y)
    for (int x = 0; x < original.width; ++x)
      if (OutlinedPicture::CornerOutline(x, y)) expected[y * original.width + x] = kPaint;
  EXPECT_TRUE(SamePixels(c->getPixels(), expected, original.width));
}

struct RefusedCase {
  std::string name;
  int x, y;
  Rgba32 color;
};

void PrintTo(const RefusedCase& k, std::ostream* os) { *os << k.name; }

class RefusedFill : public ::testing::TestWithParam<RefusedCase> {};

// Goes through the container's tool and the algorithm directly, on one container, so the checks
// that follow cover both calls. The dirty area must still equal a default-made region.
TEST_P(RefusedFill, ReturnsFalseAndChangesNothing) {
  const Picture original = OutlinedPicture::Make();
  auto c = MakeContainer(original);
  const RefusedCase& k = GetParam();
  EXPECT_FALSE(c->PaintBucketTool(k.x, k.y, k.color));
  EXPECT_FALSE(FillAlgorithm::fillImageWithContainer(k.x, k.y, *c, k.color, false));
  EXPECT_TRUE(SamePixels(c->getPixels(), original.pixels, original.width));
  EXPECT_FALSE(c->getIsDirty());
  EXPECT_EQ(c->getDirtyArea(), TextureRegion());
}

// The coordinate cases sit just past the four edges. BlackSeed hits the left side of the inner
// box. OnlyAlphaDiffers offers white with alpha 7 on a white seed, which is refused because
// colours are compared without alpha.
INSTANTIATE_TEST_SUITE_P(
    FillRefusals, RefusedFill,
    ::testing::Values(RefusedCase{"XIsWidth", OutlinedPicture::kW, 5, kPaint},
                      RefusedCase{"YIsHeight", 5, OutlinedPicture::kH, kPaint},
                      RefusedCase{"XNegative", -1, 5, kPaint},
                      RefusedCase{"YNegative", 5, -1, kPaint},
                      RefusedCase{"BlackSeed", 15, 14, kPaint},
                      RefusedCase{"OnlyAlphaDiffers", 20, 14, Rgba32{255, 255, 255, 7}}),
    [](const auto& info) { return info.param.name; });

// The picture is held as a function, so these large pictures are built when a case runs and not
// while the tests are being registered. The point is only where the search for a white seed
// begins.
struct LimitCase {
  std::string name;
  std::function<Picture()> make;
  int x, y;
};

void PrintTo(const LimitCase& k, std::ostream* os) { *os << k.name; }

class FillAtTheLimit : public ::testing::TestWithParam<LimitCase> {};

// The container is made before the reference paints, because the reference fill changes the
// picture in place and that same object then serves as the expected result.
TEST_P(FillAtTheLimit, LeavesExactlyWhatTheQueueOrderFills) {
  const LimitCase& k = GetParam();
  Picture expected = k.make();
  auto c = MakeContainer(expected);
  const auto [x, y] = testing_support::FirstWhiteFrom(expected, k.x, k.y);
  const reference::FillOutcome outcome = reference::Fill(expected, x, y, kPaint, false);
  ASSERT_TRUE(outcome.cutOff) << "the picture must be large enough to reach the limit";
  // The reference loop runs for n = 0 up to and including the limit, so a fill that is cut off has
  // taken one entry more than the limit.
  EXPECT_EQ(outcome.entriesTaken, DrawableTextureContainer::COLORING_FAILSAFE_LIMIT + 1);

  // A fill that is cut off still reports success, and its dirty area is expected to span the full
  // picture even though part of it was not reached.
  EXPECT_TRUE(c->PaintBucketTool(x, y, kPaint));
  EXPECT_TRUE(SamePixels(c->getPixels(), expected.pixels, expected.width));
  EXPECT_EQ(c->getDirtyArea(), TextureRegion(0, 0, expected.width, expected.height, expected.width, expected.height));
}

// The pictures have at least a million pixels, far more than the limit in queue entries. The test
// still asserts the cut-off, since black pixels could close the seed in a small pocket.
INSTANTIATE_TEST_SUITE_P(
    FillLimits, FillAtTheLimit,
    ::testing::Values(
        LimitCase{"NoiseFromTheCentre", [] { return testpics::Noise(1024, 1024, 0.3, 11); }, 512, 512},
        LimitCase{"NoiseFromTheCorner", [] { return testpics::Noise(1200, 1000, 0.3, 12); }, 0, 0},
        LimitCase{"FineMaze", [] { return testpics::Maze(1024, 1024, 2, 13, 0.1); }, 500, 600},
        LimitCase{"MazeFromTheTopEdge", [] { return testpics::Maze(1000, 1030, 2, 14, 0.3); }, 998, 1028}),
    [](const auto& info) { return info.param.name; });

// Fixed seeds make a failure repeatable. 200 rounds of 8 fills give 1600 comparisons, and rounds
// 0, 40, 80, 120 and 160 use the big pictures.
TEST(FillMatchesTranscription, RandomPicturesAndSeeds) { testing_support::CompareRandomFills(20240611, 200); }

// A picture whose fill takes N entries is run N + 1 times, with limits 0 to N, so pictures have to
// stay small here.
TEST(FillMatchesTranscription, CutOffAtEveryEntry) { testing_support::CompareCutOffs(77, 45); }

// Tall pictures are too costly to cut at every entry, so a round tries at most 16 limits: five
// around the start and the end, and eleven spread between.
TEST(FillMatchesTranscription, CutOffsOnTallPicturesAcrossBands) { testing_support::CompareTallCutOffs(4099, 6); }

}  // namespace
}  // namespace arbook
