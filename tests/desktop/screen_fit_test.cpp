// Where the portrait screen sits in windows of several shapes, and where window points land.
#include <gtest/gtest.h>

#include "screen_fit.h"

namespace arbook::desktop {
namespace {

struct FitCase {
  const char* name;
  float windowW, windowH;
  float x, y, width, height, scale;
};

TEST(ScreenFit, FitsTheScreenWholeAndCentred) {
  const Vector2 screen{1080, 1920};
  // The smaller of the two ratios is the scale, and what is left over is split evenly. For
  // 1920x1080: min(1920/1080, 1080/1920) = 0.5625, so the width is 1080 x 0.5625 = 607.5 and x =
  // (1920 - 607.5) / 2 = 656.25.
  const FitCase cases[] = {
      {"exact half size", 540, 960, 0, 0, 540, 960, 0.5f},
      {"wide: bars left and right", 1000, 960, 230, 0, 540, 960, 0.5f},
      {"tall: bars above and below", 540, 1200, 0, 120, 540, 960, 0.5f},
      {"landscape full HD", 1920, 1080, 656.25f, 0, 607.5f, 1080, 0.5625f},
      {"double size", 2160, 3840, 0, 0, 2160, 3840, 2},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenFit f = ScreenFit::For(c.windowW, c.windowH, screen);
    EXPECT_FLOAT_EQ(f.scale, c.scale);
    EXPECT_FLOAT_EQ(f.x, c.x);
    EXPECT_FLOAT_EQ(f.y, c.y);
    EXPECT_FLOAT_EQ(f.width, c.width);
    EXPECT_FLOAT_EQ(f.height, c.height);
  }
}

struct PointCase {
  const char* name;
  float windowW, windowH;
  float wx, wy;      // window point, origin top left
  float sx, sy;      // screen point, origin bottom left
  bool inside;
};

TEST(ScreenFit, MapsWindowPointsToScreenPixelsFromTheBottomLeft) {
  // The y axis flips about the fitted screen, not the window: with y = 120, height 960 and scale
  // 0.5, window y 60 gives (120 + 960 - 60) / 0.5 = 2040. The left and top edges count as inside,
  // the right and bottom ones as outside.
  const PointCase cases[] = {
      {"top left corner", 540, 960, 0, 0, 0, 1920, true},
      {"bottom right corner", 540, 960, 540, 960, 1080, 0, false},
      {"centre", 540, 960, 270, 480, 540, 960, true},
      {"one quarter in", 540, 960, 135, 720, 270, 480, true},
      {"wide window, left edge of the screen", 1000, 960, 230, 960, 0, 0, false},
      {"wide window, on the left bar", 1000, 960, 100, 480, -260, 960, false},
      {"wide window, centre", 1000, 960, 500, 480, 540, 960, true},
      {"tall window, on the top bar", 540, 1200, 270, 60, 540, 2040, false},
      {"tall window, top of the screen", 540, 1200, 270, 120, 540, 1920, true},
      {"tall window, lower third", 540, 1200, 135, 760, 270, 640, true},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenFit f = ScreenFit::For(c.windowW, c.windowH, {1080, 1920});
    // Points on the bars are mapped, not clamped: x 100 with the screen at 230 gives (100 - 230) /
    // 0.5 = -260. Callers have to ask Contains as well.
    Vector2 p = f.ToScreen(c.wx, c.wy);
    EXPECT_FLOAT_EQ(p.x, c.sx);
    EXPECT_FLOAT_EQ(p.y, c.sy);
    EXPECT_EQ(f.Contains(c.wx, c.wy), c.inside);
  }
}

TEST(ScreenFit, AWindowWithoutAreaHasNoScreen) {
  // A zero or negative side must end in scale 0, and then even the origin is outside.
  for (Vector2 window : {Vector2{0, 960}, Vector2{540, 0}, Vector2{-5, -5}}) {
    ScreenFit f = ScreenFit::For(window.x, window.y, {1080, 1920});
    EXPECT_EQ(f.scale, 0);
    EXPECT_FALSE(f.Contains(0, 0));
  }
}

}  // namespace
}  // namespace arbook::desktop
