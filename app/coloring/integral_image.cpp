#include "coloring/integral_image.h"

#include <algorithm>

#include "coloring/drawable_texture_container.h"
#include "coloring/gray_value.h"

namespace arbook {

namespace {
// Rows summed side by side: each row's running sum is a chain of dependent float additions, and
// interleaving a few of them keeps the adder busy without changing any sum's order.
constexpr int kRowsAtOnce = 8;
}  // namespace

IntegralImage::IntegralImage(const DrawableTextureContainer& container)
    : height(std::max(container.getHeight(), 0)), width(std::max(container.getWidth(), 0)) {
  const std::size_t stride = static_cast<std::size_t>(width) + 1;
  image.assign(stride * (static_cast<std::size_t>(height) + 1), 0.0f);
  if (width == 0 || height == 0) return;
  const GrayTerms& gray = GrayTerms::Get();
  const Rgba32* pixels = container.getPixels().data();

  // First every table row y gets the running sum of picture row y - 1 ...
  for (int y0 = 1; y0 <= height; y0 += kRowsAtOnce) {
    const int rows = std::min(kRowsAtOnce, height + 1 - y0);
    float s[kRowsAtOnce] = {};
    const Rgba32* src[kRowsAtOnce];
    float* dst[kRowsAtOnce];
    for (int k = 0; k < kRowsAtOnce; ++k) {
      const int y = y0 + std::min(k, rows - 1);
      src[k] = pixels + static_cast<std::size_t>(y - 1) * width;
      dst[k] = image.data() + static_cast<std::size_t>(y) * stride;
    }
    if (rows == kRowsAtOnce) {
      for (int x = 1; x <= width; ++x) {
        for (int k = 0; k < kRowsAtOnce; ++k) {
          s[k] += gray.Of(src[k][x - 1]);
          dst[k][x] = s[k];
        }
      }
    } else {
      for (int k = 0; k < rows; ++k) {
        float sum = 0.0f;
        for (int x = 1; x <= width; ++x) {
          sum += gray.Of(src[k][x - 1]);
          dst[k][x] = sum;
        }
      }
    }
  }
  // ... then the row below is added: image[x, y] = s + image[x, y - 1], one addition each.
  for (int y = 2; y <= height; ++y) {
    float* row = image.data() + static_cast<std::size_t>(y) * stride;
    const float* below = row - stride;
    for (int x = 1; x <= width; ++x) row[x] += below[x];
  }
}

float IntegralImage::getRectangleMeanUnsafe(int x1, int y1, int x2, int y2) const {
  const float sum = At(x2 + 1, y2 + 1) + At(x1, y1) - At(x1, y2 + 1) - At(x2 + 1, y1);
  const int count = (x2 + 1 - x1) * (y2 + 1 - y1);
  return static_cast<float>(static_cast<double>(sum) / count);
}

}  // namespace arbook
