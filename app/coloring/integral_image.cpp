/*
 * Turns a picture into a table of running grey sums, from which the mean of a rectangle follows
 * with four reads. The constructor converts up to eight picture rows at a time to grey and passes
 * them to BuildRows, which continues the table from the last finished row. The batches must
 * therefore run in ascending y.
 */
#include "coloring/integral_image.h"

#include <algorithm>

#include "coloring/drawable_texture_container.h"
#include "coloring/gray_value.h"

namespace arbook {

void IntegralImage::BuildRows(const float* const* grayRows, int count, int width, const float* tableRowBefore,
                              float* const* tableRows) {
  // Entry = the row's running sum + the entry below it. Each running sum is a chain of
  // dependent additions; running several rows side by side keeps the adder busy without
  // changing the order of any sum.
  for (int k = 0; k < count; ++k) tableRows[k][0] = 0.0f;
  // Only a full batch runs side by side. The last 2 rows of a 10-row picture take the plain loop
  // below, which adds in the same order.
  if (count == kRowsAtOnce) {
    const float *g0 = grayRows[0], *g1 = grayRows[1], *g2 = grayRows[2], *g3 = grayRows[3],
                *g4 = grayRows[4], *g5 = grayRows[5], *g6 = grayRows[6], *g7 = grayRows[7];
    float *t0 = tableRows[0] + 1, *t1 = tableRows[1] + 1, *t2 = tableRows[2] + 1, *t3 = tableRows[3] + 1,
          *t4 = tableRows[4] + 1, *t5 = tableRows[5] + 1, *t6 = tableRows[6] + 1, *t7 = tableRows[7] + 1;
    const float* before = tableRowBefore + 1;
    float s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0, s6 = 0, s7 = 0;
    for (int x = 0; x < width; ++x) {
      s0 += g0[x], s1 += g1[x], s2 += g2[x], s3 += g3[x], s4 += g4[x], s5 += g5[x], s6 += g6[x], s7 += g7[x];
      const float e0 = s0 + before[x];
      // Each entry builds on the one before it: with before[x] = 10 and row sums 1, 2 and 3, the
      // entries are 11, 13 and 16.
      const float e1 = s1 + e0, e2 = s2 + e1, e3 = s3 + e2, e4 = s4 + e3, e5 = s5 + e4, e6 = s6 + e5, e7 = s7 + e6;
      t0[x] = e0, t1[x] = e1, t2[x] = e2, t3[x] = e3, t4[x] = e4, t5[x] = e5, t6[x] = e6, t7[x] = e7;
    }
    return;
  }
  const float* before = tableRowBefore;
  for (int k = 0; k < count; ++k) {
    float s = 0;
    float* row = tableRows[k];
    for (int x = 1; x <= width; ++x) {
      s += grayRows[k][x - 1];
      row[x] = s + before[x];
    }
    before = row;
  }
}

IntegralImage::IntegralImage(const DrawableTextureContainer& container)
    : height(std::max(container.getHeight(), 0)), width(std::max(container.getWidth(), 0)) {
  const std::size_t stride = static_cast<std::size_t>(width) + 1;
  // The extra row and column stay zero, so rectangles touching x = 0 or y = 0 need no special
  // case.
  image.assign(stride * (static_cast<std::size_t>(height) + 1), 0.0f);
  // Grey rows a little longer than the picture's, so that rows side by side do not share
  // cache sets.
  const std::size_t grayStride = static_cast<std::size_t>(width) + 16;
  std::vector<float> gray(grayStride * kRowsAtOnce);
  const Rgba32* pixels = container.getPixels().data();
  for (int y = 0; y < height; y += kRowsAtOnce) {
    const int count = std::min(kRowsAtOnce, height - y);
    const float* grayRows[kRowsAtOnce];
    float* tableRows[kRowsAtOnce];
    for (int k = 0; k < count; ++k) {
      float* g = gray.data() + static_cast<std::size_t>(k) * grayStride;
      GrayRow(pixels + static_cast<std::size_t>(y + k) * width, width, g);
      grayRows[k] = g;
      tableRows[k] = image.data() + (static_cast<std::size_t>(y + k) + 1) * stride;
    }
    BuildRows(grayRows, count, width, image.data() + static_cast<std::size_t>(y) * stride, tableRows);
  }
}

float IntegralImage::getRectangleMeanUnsafe(int x1, int y1, int x2, int y2) const {
  // At(x1, y1) lies in both subtracted strips, so it is added back once. For x 1..2 and y 0..0
  // this is At(3, 1) + At(1, 0) - At(1, 1) - At(3, 0), divided by a count of 2.
  const float sum = At(x2 + 1, y2 + 1) + At(x1, y1) - At(x1, y2 + 1) - At(x2 + 1, y1);
  const int count = (x2 + 1 - x1) * (y2 + 1 - y1);
  return static_cast<float>(static_cast<double>(sum) / count);
}

}  // namespace arbook
