/*
 * Fits the screen into a window and maps window points back to screen pixels.
 */
#include "screen_fit.h"

#include <algorithm>

namespace arbook::desktop {

ScreenFit ScreenFit::For(float windowWidth, float windowHeight, Vector2 screen) {
  ScreenFit f;
  f.screen = screen;
  if (windowWidth <= 0 || windowHeight <= 0 || screen.x <= 0 || screen.y <= 0) return f;
  // The smaller ratio keeps the whole screen visible: 1080x1920 in a 1000x960 window gives scale
  // 0.5, width 540 and x 230.
  f.scale = std::min(windowWidth / screen.x, windowHeight / screen.y);
  f.width = screen.x * f.scale;
  f.height = screen.y * f.scale;
  f.x = (windowWidth - f.width) / 2;
  f.y = (windowHeight - f.height) / 2;
  return f;
}

Vector2 ScreenFit::ToScreen(float windowX, float windowY) const {
  // Avoids dividing by zero when nothing was fitted.
  if (scale <= 0) return {-1, -1};
  return {(windowX - x) / scale, screen.y - (windowY - y) / scale};
}

bool ScreenFit::Contains(float windowX, float windowY) const {
  return windowX >= x && windowX < x + width && windowY >= y && windowY < y + height;
}

}  // namespace arbook::desktop
