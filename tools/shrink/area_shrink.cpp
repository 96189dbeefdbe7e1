/*
 * Resizes in two passes, columns then rows, with one weight table per axis computed up front. The
 * first pass multiplies colour by alpha and keeps the sums as doubles; the second finishes the
 * average, divides alpha back out and only then rounds to bytes.
 */
#include "shrink/area_shrink.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace arbook::shrink {

namespace {

// The source samples one target column (or row) covers, with the share of each.
struct Span {
  int first = 0;
  std::vector<double> weights;
};

// From 5 samples to 2 the scale is 2.5: target 0 covers samples 0 to 2 with weights 0.4, 0.4, 0.2,
// and target 1 covers 2 to 4 with 0.2, 0.4, 0.4. The weights of a span add up to 1, apart from
// rounding.
std::vector<Span> Spans(int from, int to) {
  std::vector<Span> spans(static_cast<std::size_t>(to));
  const double scale = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double start = i * scale, end = (i + 1) * scale;
    Span& span = spans[static_cast<std::size_t>(i)];
    span.first = static_cast<int>(std::floor(start));
    // Rounding can put end just above a whole number, and ceil would then name one sample too
    // many; the min keeps the last span inside the source.
    const int last = std::min(from - 1, static_cast<int>(std::ceil(end)) - 1);
    for (int s = span.first; s <= last; ++s)
      span.weights.push_back((std::min<double>(end, s + 1) - std::max<double>(start, s)) / scale);
  }
  return spans;
}

struct Premultiplied {
  double r = 0, g = 0, b = 0, a = 0;
};

}  // namespace

Picture ShrinkByArea(const Picture& source, int width, int height) {
  // The pixel count is checked against the sides because the loops below index without bounds
  // checks.
  if (source.empty() || source.width <= 0 || source.height <= 0 ||
      source.pixels.size() != static_cast<std::size_t>(source.width) * source.height || width <= 0 ||
      height <= 0 || width > source.width || height > source.height) {
    return {};
  }
  const auto xs = Spans(source.width, width);
  const auto ys = Spans(source.height, height);

  // Columns first: each source row becomes `width` premultiplied samples.
  std::vector<Premultiplied> rows(static_cast<std::size_t>(width) * source.height);
  for (int y = 0; y < source.height; ++y) {
    const Color32* in = &source.pixels[static_cast<std::size_t>(y) * source.width];
    for (int x = 0; x < width; ++x) {
      Premultiplied sum;
      const Span& span = xs[static_cast<std::size_t>(x)];
      for (std::size_t k = 0; k < span.weights.size(); ++k) {
        const Color32& p = in[span.first + static_cast<int>(k)];
        const double wa = span.weights[k] * p.a;
        sum.r += wa * p.r;
        sum.g += wa * p.g;
        sum.b += wa * p.b;
        sum.a += wa;
      }
      rows[static_cast<std::size_t>(y) * width + x] = sum;
    }
  }

  Picture out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  auto channel = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
  for (int y = 0; y < height; ++y) {
    const Span& span = ys[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      Premultiplied sum;
      for (std::size_t k = 0; k < span.weights.size(); ++k) {
        const Premultiplied& p = rows[static_cast<std::size_t>(span.first + static_cast<int>(k)) * width + x];
        sum.r += span.weights[k] * p.r;
        sum.g += span.weights[k] * p.g;
        sum.b += span.weights[k] * p.b;
        sum.a += span.weights[k] * p.a;
      }
      Color32& px = out.pixels[static_cast<std::size_t>(y) * width + x];
      // Zero alpha leaves no colour to recover, and dividing by it would give NaN.
      if (sum.a <= 0) {
        px = {0, 0, 0, 0};
        continue;
      }
      // Opaque red averaged half and half with a transparent pixel has sum.r 32512.5 and sum.a
      // 127.5, which gives red 255 at alpha 128, not a darkened red.
      px = {channel(sum.r / sum.a), channel(sum.g / sum.a), channel(sum.b / sum.a), channel(sum.a)};
    }
  }
  return out;
}

// 1000 x 500 at width 300 gives 150; 1000 x 1 gives 0.3, which rounds to 0 and is lifted to 1. A
// width above the source's is not refused here but by ShrinkByArea.
int HeightForWidth(const Picture& source, int width) {
  if (source.width <= 0 || source.height <= 0 || width <= 0) return 0;
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(source.height) * width / source.width)));
}

}  // namespace arbook::shrink
