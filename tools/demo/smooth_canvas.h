#pragma once
// An anti-aliased RGBA canvas for the app's UI art: shapes are filled by their pixel coverage
// (from the signed distance), text masks are blended in, and everything composites "over" a
// transparent start, so non-rectangular pictures keep clean, transparent surroundings.
// Coordinates are pixels with y up and row 0 at the bottom, like the engine's textures.
#include <vector>

#include "demo/shape.h"
#include "demo/text_painter.h"
#include "platform/engine/color.h"
#include "platform/media/picture_codec.h"

namespace arbook::demo {

// Colour a at point from, b at point to, blended linearly between (and held beyond).
struct Gradient {
  Point from;
  Color32 a;
  Point to;
  Color32 b;
};

class SmoothCanvas {
 public:
  SmoothCanvas(int width, int height);  // fully transparent

  int width() const { return width_; }
  int height() const { return height_; }

  void Fill(const Shape& shape, Color32 colour);
  void Fill(const Shape& shape, const Gradient& paint);
  // Coverage fades over blur pixels either side of the edge: shadows and glows.
  void Soft(const Shape& shape, Color32 colour, double blur);
  // An alpha mask (rows top-down) in colour, its top-left corner at (left, top).
  void Mask(const TextMask& mask, int left, int top, Color32 colour);

  Picture TakePicture() &&;

 private:
  // Blends paint where profile(distance) > 0. profile is constant beyond reach either side
  // of the edge, which lets whole blocks far from the edge skip the per-pixel distances.
  template <class Profile, class Paint>
  void Cover(const Shape& shape, double reach, const Profile& profile, const Paint& paint);
  void Blend(int x, int y, double coverage, Color32 c);

  int width_, height_;
  std::vector<float> pixels_;  // premultiplied RGBA, 0..1
};

}  // namespace arbook::demo
