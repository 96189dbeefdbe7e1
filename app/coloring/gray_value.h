#pragma once
// The grey value of a pixel, 0.299 r + 0.587 g + 0.114 b with the channels scaled to 0..1 by a
// division by 255, in 32-bit float and summed left to right. The row form does four pixels at
// a time with the same operations, so it gives the same bits.
#include <bit>
#include <cstdint>
#include <cstring>

#include "coloring/rgba32.h"

namespace arbook {

inline float GrayFloat(Rgba32 c) {
  const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
  return 0.299f * r + 0.587f * g + 0.114f * b;
}

// The grey values of `width` pixels.
inline void GrayRow(const Rgba32* pixels, int width, float* gray) {
  typedef std::uint32_t U4 __attribute__((vector_size(16)));
  typedef std::int32_t I4 __attribute__((vector_size(16)));
  typedef float F4 __attribute__((vector_size(16)));
  constexpr bool little = std::endian::native == std::endian::little;
  constexpr int shiftR = little ? 0 : 24, shiftG = little ? 8 : 16, shiftB = little ? 16 : 8;
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    U4 v;
    std::memcpy(&v, pixels + x, sizeof v);
    const F4 r = __builtin_convertvector(reinterpret_cast<I4>((v >> shiftR) & 0xFFu), F4) / 255.0f;
    const F4 g = __builtin_convertvector(reinterpret_cast<I4>((v >> shiftG) & 0xFFu), F4) / 255.0f;
    const F4 b = __builtin_convertvector(reinterpret_cast<I4>((v >> shiftB) & 0xFFu), F4) / 255.0f;
    const F4 out = 0.299f * r + 0.587f * g + 0.114f * b;
    std::memcpy(gray + x, &out, sizeof out);
  }
  for (; x < width; ++x) gray[x] = GrayFloat(pixels[x]);
}

}  // namespace arbook
