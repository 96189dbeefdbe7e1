// The stage's portraits are the figures themselves: each portrait shows its figure's fur in
// that figure's own shape (the six silhouettes differ from one another), on a badge that
// covers the whole round picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "demo/figures.h"
#include "demo/ui_art.h"

namespace arbook::demo {
namespace {

// Same hue and saturation as the fur, at any lightness (the figure is shaded).
bool FurPixel(Color32 p, const std::array<float, 4>& fur) {
  if (p.a < 200) return false;
  const float top = std::max({float(p.r), float(p.g), float(p.b)});
  if (top < 30) return false;
  const float ft = std::max({fur[0], fur[1], fur[2]});
  return std::fabs(p.r / top - fur[0] / ft) < 0.07f && std::fabs(p.g / top - fur[1] / ft) < 0.07f &&
         std::fabs(p.b / top - fur[2] / ft) < 0.07f;
}

TEST(FigurePortraitTest, EachPortraitShowsItsOwnFiguresShapeInItsFur) {
  const std::map<std::string, std::string> figureOf = {{"ui/vesperSpr", "Vesper"}, {"ui/tobbinSpr", "Tobbin"},
                                                       {"ui/mossSpr", "Moss"},     {"ui/ruskSpr", "Rusk"},
                                                       {"ui/dumdumSpr", "Dumdum"}, {"ui/pellaSpr", "Pella"}};
  std::map<std::string, std::vector<bool>> masks;
  for (const ArtPiece& piece : UiArt()) {
    auto found = figureOf.find(piece.path);
    if (found == figureOf.end()) continue;
    SCOPED_TRACE(piece.path);
    const Picture p = piece.draw();
    ASSERT_EQ(p.width, piece.width);
    ASSERT_EQ(p.height, piece.height);
    const GlbFigure figure = MakeFigure(found->second);
    ASSERT_FALSE(figure.materials.empty());
    std::vector<bool> mask(p.pixels.size());
    int fur = 0;
    for (size_t i = 0; i < p.pixels.size(); ++i) fur += (mask[i] = FurPixel(p.pixels[i], figure.materials[0].rgba));
    EXPECT_GT(fur, static_cast<int>(p.pixels.size()) / 20) << "little of the figure's fur shows";
    // The centre of the badge is opaque: no white or see-through square behind the figure.
    EXPECT_EQ(p.pixels[static_cast<size_t>(p.height / 2) * p.width + p.width / 2].a, 255);
    masks[found->second] = std::move(mask);
  }
  ASSERT_EQ(masks.size(), 6u);
  for (auto a = masks.begin(); a != masks.end(); ++a)
    for (auto b = std::next(a); b != masks.end(); ++b) {
      int both = 0, either = 0;
      for (size_t i = 0; i < a->second.size(); ++i) {
        both += a->second[i] && b->second[i];
        either += a->second[i] || b->second[i];
      }
      ASSERT_GT(either, 0);
      EXPECT_LT(static_cast<float>(both) / either, 0.75f) << a->first << " and " << b->first << " look alike";
    }
}

}  // namespace
}  // namespace arbook::demo
