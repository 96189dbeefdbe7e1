#pragma once
// Where the app's portrait screen sits in a window of any size: scaled to fit whole, centred,
// with bars on the two sides that are left over. Window coordinates have their origin at the
// top left; the screen's (like the engine's) at the bottom left.
#include "platform/engine/math.h"

namespace arbook::desktop {

struct ScreenFit {
  // The screen's rectangle in window pixels.
  float x = 0, y = 0, width = 0, height = 0;
  float scale = 0;  // window pixels per screen pixel
  Vector2 screen;   // the screen size it was made for

  // Fits `screen` into a window of `windowWidth` x `windowHeight`; a zero scale when either
  // has no area.
  static ScreenFit For(float windowWidth, float windowHeight, Vector2 screen);

  // A window point in screen pixels, origin bottom left. Points on the bars map outside the
  // screen (negative or beyond its size), where nothing takes a press.
  Vector2 ToScreen(float windowX, float windowY) const;
  bool Contains(float windowX, float windowY) const;
};

}  // namespace arbook::desktop
