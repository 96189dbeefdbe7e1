/*
 * Rasterises shapes and text masks into a float RGBA buffer, from which TakePicture makes 8-bit
 * pixels at the end. Both Fills and Soft go through Cover, which turns distance into coverage and
 * hands pixels to Blend; Mask clips for itself and calls Blend directly. Colours are stored
 * multiplied by their alpha until TakePicture divides it out again.
 */
#include "demo/smooth_canvas.h"

#include <algorithm>
#include <cmath>

namespace arbook::demo {

SmoothCanvas::SmoothCanvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4, 0.0f) {}

// Paints c over the pixel. x and y are not checked, so callers must clip. Half coverage of opaque
// white on a clear pixel stores 0.5 in all four channels.
void SmoothCanvas::Blend(int x, int y, double coverage, Color32 c) {
  const float a = static_cast<float>(coverage) * (c.a / 255.0f);
  if (a <= 0) return;
  float* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  const float keep = 1 - a;
  p[0] = c.r / 255.0f * a + p[0] * keep;
  p[1] = c.g / 255.0f * a + p[1] * keep;
  p[2] = c.b / 255.0f * a + p[2] * keep;
  p[3] = a + p[3] * keep;
}

// reach is how far outside the edge profile may still be above 0. One sample at a block's centre
// decides whether up to 8 by 8 pixels are skipped, painted fully or sampled one by one; for Fill
// the margin is about 11.8.
template <class Profile, class Paint>
void SmoothCanvas::Cover(const Shape& shape, double reach, const Profile& profile, const Paint& paint) {
  const Bounds& b = shape.bounds();
  const int x0 = std::max(0, static_cast<int>(std::floor(b.x0 - reach)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(b.y0 - reach)) - 1);
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(b.x1 + reach)) + 1);
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(b.y1 + reach)) + 1);
  constexpr int kBlock = 8;
  // Distances change by at most one per pixel; twice the block's half diagonal leaves room
  // for the shapes whose distance is only close to exact away from the edge.
  const double margin = 2 * kBlock * 0.7072 + reach;
  for (int by = y0; by <= y1; by += kBlock) {
    for (int bx = x0; bx <= x1; bx += kBlock) {
      const int ex = std::min(x1, bx + kBlock - 1), ey = std::min(y1, by + kBlock - 1);
      const double centre = shape((bx + ex + 1) / 2.0, (by + ey + 1) / 2.0);
      if (centre > margin) continue;
      const bool inside = centre < -margin;
      for (int y = by; y <= ey; ++y) {
        for (int x = bx; x <= ex; ++x) {
          const double px = x + 0.5, py = y + 0.5;
          const double cov = inside ? 1.0 : profile(shape(px, py));
          // Fill's profile keeps rising with depth, so coverage is capped at 1.
          if (cov > 0) Blend(x, y, std::min(cov, 1.0), paint(px, py));
        }
      }
    }
  }
}

void SmoothCanvas::Fill(const Shape& shape, Color32 colour) {
  Cover(
      shape, 0.5, [](double d) { return 0.5 - d; }, [colour](double, double) { return colour; });
}

void SmoothCanvas::Fill(const Shape& shape, const Gradient& g) {
  const double dx = g.to.x - g.from.x, dy = g.to.y - g.from.y;
  // The floor avoids a division by zero when both ends coincide; t is then 0, which gives colour a
  // throughout.
  const double len2 = std::max(1e-9, dx * dx + dy * dy);
  Cover(
      shape, 0.5, [](double d) { return 0.5 - d; },
      [&](double x, double y) {
        const double t = std::clamp(((x - g.from.x) * dx + (y - g.from.y) * dy) / len2, 0.0, 1.0);
        auto mix = [t](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(std::lround(a + (b - a) * t)); };
        return Color32{mix(g.a.r, g.b.r), mix(g.a.g, g.b.g), mix(g.a.b, g.b.b), mix(g.a.a, g.b.a)};
      });
}

void SmoothCanvas::Soft(const Shape& shape, Color32 colour, double blur) {
  Cover(
      shape, blur,
      [blur](double d) {
        // Smooth falloff from 1 at d = -blur through 0.5 on the edge to 0 at d = blur, so blur
        // must be above 0.
        const double t = std::clamp((d + blur) / (2 * blur), 0.0, 1.0);
        return 1 - t * t * (3 - 2 * t);
      },
      [colour](double, double) { return colour; });
}

void SmoothCanvas::Mask(const TextMask& mask, int left, int top, Color32 colour) {
  for (int my = 0; my < mask.height; ++my) {
    // Mask rows run down from top while canvas y runs up.
    const int y = top - my;
    if (y < 0 || y >= height_) continue;
    for (int mx = 0; mx < mask.width; ++mx) {
      const int x = left + mx;
      const std::uint8_t a = mask.alpha[static_cast<std::size_t>(my) * mask.width + mx];
      if (a != 0 && x >= 0 && x < width_) Blend(x, y, a / 255.0, colour);
    }
  }
}

Picture SmoothCanvas::TakePicture() && {
  Picture pic{width_, height_, std::vector<Color32>(static_cast<std::size_t>(width_) * height_)};
  for (std::size_t i = 0; i < pic.pixels.size(); ++i) {
    const float* p = &pixels_[i * 4];
    const float a = std::clamp(p[3], 0.0f, 1.0f);
    // Dividing by alpha undoes the stored multiplication: 0.5 with alpha 0.5 becomes 255 again,
    // with alpha 128. Clear pixels become 0 instead of dividing by zero.
    auto channel = [a](float v) {
      return static_cast<std::uint8_t>(a > 0 ? std::lround(std::clamp(v / a, 0.0f, 1.0f) * 255) : 0);
    };
    pic.pixels[i] = {channel(p[0]), channel(p[1]), channel(p[2]), static_cast<std::uint8_t>(std::lround(a * 255))};
  }
  // The canvas has no pixels after this and must not be drawn on.
  pixels_.clear();
  return pic;
}

}  // namespace arbook::demo
