#pragma once
// The grey value of a pixel, 0.299 r + 0.587 g + 0.114 b with the channels scaled to 0..1, in
// 32-bit float and summed left to right. The table form gives the same bits without the three
// divisions: each term depends on one channel only.
#include "coloring/rgba32.h"

namespace arbook {

inline float GrayFloat(Rgba32 c) {
  const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
  return 0.299f * r + 0.587f * g + 0.114f * b;
}

struct GrayTerms {
  float r[256], g[256], b[256];

  float Of(Rgba32 c) const { return r[c.r] + g[c.g] + b[c.b]; }

  static const GrayTerms& Get() {
    static const GrayTerms terms = [] {
      GrayTerms t{};
      for (int i = 0; i < 256; ++i) {
        const float v = i / 255.0f;
        t.r[i] = 0.299f * v;
        t.g[i] = 0.587f * v;
        t.b[i] = 0.114f * v;
      }
      return t;
    }();
    return terms;
  }
};

}  // namespace arbook
