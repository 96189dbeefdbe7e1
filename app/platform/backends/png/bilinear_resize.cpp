/*
 * Scales an RGBA picture by bilinear mixing. Taps works out once, for each output column and row,
 * which two source positions to read and how to weigh them; Resize then blends four source pixels
 * into each output pixel, channel by channel. Bad dimensions, or a pixel count that does not match
 * them, give an empty picture.
 */
#include <algorithm>
#include <cmath>

#include "platform/backends/png/png_codec.h"

namespace arbook::png {

namespace {

// Source sample positions for each target column or row: pixel centres aligned, so the picture
// neither shifts nor loses its border when scaled.
struct Tap {
  int i0, i1;
  // Weight of i1; i0 gets the remaining 1 - w1.
  float w1;
};

std::vector<Tap> Taps(int from, int to) {
  std::vector<Tap> taps(static_cast<std::size_t>(to));
  const double scale = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    // From 4 to 2, outputs 0 and 1 sample at 0.5 and 2.5. From 2 to 4, output 0 comes to -0.25 and
    // is clamped to 0.
    const double s = std::clamp((i + 0.5) * scale - 0.5, 0.0, static_cast<double>(from - 1));
    const int i0 = static_cast<int>(std::floor(s));
    // At the last source index i1 stays equal to i0, so nothing past the edge is read.
    taps[static_cast<std::size_t>(i)] = {i0, std::min(i0 + 1, from - 1), static_cast<float>(s - i0)};
  }
  return taps;
}

}  // namespace

Picture Resize(const Picture& source, int width, int height) {
  constexpr long long kMaxPixels = 16384LL * 16384LL;
  if (source.empty() || width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels ||
      source.pixels.size() != static_cast<std::size_t>(source.width) * source.height) {
    return {};
  }
  const auto xs = Taps(source.width, width);
  const auto ys = Taps(source.height, height);
  Picture out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  auto at = [&](int x, int y) -> const Color32& {
    return source.pixels[static_cast<std::size_t>(y) * source.width + x];
  };
  auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
  for (int y = 0; y < height; ++y) {
    const Tap& ty = ys[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      const Tap& tx = xs[static_cast<std::size_t>(x)];
      const Color32 &a = at(tx.i0, ty.i0), &b = at(tx.i1, ty.i0), &c = at(tx.i0, ty.i1), &d = at(tx.i1, ty.i1);
      auto channel = [&](std::uint8_t Color32::*ch) {
        const float top = mix(a.*ch, b.*ch, tx.w1), bottom = mix(c.*ch, d.*ch, tx.w1);
        return static_cast<std::uint8_t>(std::lround(std::clamp(mix(top, bottom, ty.w1), 0.0f, 255.0f)));
      };
      out.pixels[static_cast<std::size_t>(y) * width + x] =
          Color32{channel(&Color32::r), channel(&Color32::g), channel(&Color32::b), channel(&Color32::a)};
    }
  }
  return out;
}

}  // namespace arbook::png
