#pragma once
// Summed-area table of a picture's grey values, in 32-bit float: entry [x, y] is the sum over
// all pixels with column < x and row < y, so row 0 and column 0 are zero.
#include <cstdint>
#include <vector>

#include "coloring/rgba32.h"

namespace arbook {

class DrawableTextureContainer;

class IntegralImage {
 public:
  explicit IntegralImage(const DrawableTextureContainer& container);

  // Mean grey of the pixels x1..x2, y1..y2 (inclusive). No bounds checks: the caller keeps
  // 0 <= x1 <= x2 < Width() and 0 <= y1 <= y2 < Height().
  float getRectangleMeanUnsafe(int x1, int y1, int x2, int y2) const;

  int Width() const { return width; }
  int Height() const { return height; }

  // Entry [x, y], 0 <= x <= Width(), 0 <= y <= Height().
  float At(int x, int y) const { return image[Index(x, y)]; }

  // The most table rows that BuildRows makes at once.
  static constexpr int kRowsAtOnce = 8;
  // Makes table rows y + 1 .. y + count (count <= kRowsAtOnce) from table row y and the grey
  // values of picture rows y .. y + count - 1. Each table row has width + 1 entries; the sums
  // are taken in the table's own order, so every caller gets the same bits.
  static void BuildRows(const float* const* grayRows, int count, int width, const float* tableRowBefore,
                        float* const* tableRows);

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * (static_cast<std::size_t>(width) + 1) + x;
  }

  std::vector<float> image;
  std::int32_t height = 0;
  std::int32_t width = 0;
};

}  // namespace arbook
