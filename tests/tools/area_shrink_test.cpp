// Area-averaging shrink: every source pixel counts by the share of it a target pixel covers,
// transparent pixels lend no colour, and sizes it cannot make are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shrink/area_shrink.h"

namespace arbook::test {
namespace {

Picture Row(std::vector<Color32> pixels) {
  Picture p;
  p.width = static_cast<int>(pixels.size());
  p.height = 1;
  p.pixels = std::move(pixels);
  return p;
}

std::string Str(const Color32& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

struct Case {
  const char* name;
  Picture source;
  int width, height;
  std::vector<Color32> want;
};

TEST(AreaShrink, EachTargetPixelIsTheCoverageWeightedMeanOfTheSourceUnderIt) {
  const Color32 black{0, 0, 0, 255}, white{255, 255, 255, 255}, red{255, 0, 0, 255};
  Picture checker;
  checker.width = checker.height = 2;
  checker.pixels = {black, white, white, black};
  const Case cases[] = {
      {"halves", Row({black, black, white, white}), 2, 1, {black, white}},
      {"checker to one", checker, 1, 1, {{128, 128, 128, 255}}},
      // 3 to 2: each target covers one whole source pixel and half of the middle one.
      {"three to two", Row({black, white, black}), 2, 1, {{85, 85, 85, 255}, {85, 85, 85, 255}}},
      {"same size", Row({red, white}), 2, 1, {red, white}},
      // A transparent green beside an opaque red: the mean is red, half covered.
      {"transparent neighbour", Row({red, {0, 255, 0, 0}}), 1, 1, {{255, 0, 0, 128}}},
      {"all transparent", Row({{9, 9, 9, 0}, {7, 7, 7, 0}}), 1, 1, {{0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    const Picture out = shrink::ShrinkByArea(c.source, c.width, c.height);
    ASSERT_EQ(out.width, c.width) << c.name;
    ASSERT_EQ(out.height, c.height) << c.name;
    ASSERT_EQ(out.pixels.size(), c.want.size()) << c.name;
    for (std::size_t i = 0; i < c.want.size(); ++i)
      EXPECT_EQ(Str(out.pixels[i]), Str(c.want[i])) << c.name << " pixel " << i;
  }
}

TEST(AreaShrink, RefusesSizesItCannotMake) {
  const Picture four = Row({{1, 2, 3, 255}, {1, 2, 3, 255}, {1, 2, 3, 255}, {1, 2, 3, 255}});
  Picture broken = four;
  broken.pixels.pop_back();
  const struct {
    const char* name;
    const Picture& source;
    int width, height;
  } cases[] = {{"wider", four, 5, 1}, {"taller", four, 2, 2}, {"zero width", four, 0, 1},
               {"negative height", four, 2, -1}, {"pixels short of the size", broken, 2, 1},
               {"empty", Picture{}, 1, 1}};
  for (const auto& c : cases) EXPECT_TRUE(shrink::ShrinkByArea(c.source, c.width, c.height).empty()) << c.name;
}

TEST(AreaShrink, TheHeightKeepsTheAspectRatio) {
  Picture screen;
  screen.width = 1080;
  screen.height = 1920;
  EXPECT_EQ(shrink::HeightForWidth(screen, 270), 480);
  EXPECT_EQ(shrink::HeightForWidth(screen, 100), 178);
  EXPECT_EQ(shrink::HeightForWidth(Row({{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}}), 1), 1);
  EXPECT_EQ(shrink::HeightForWidth(screen, 0), 0);
}

}  // namespace
}  // namespace arbook::test
