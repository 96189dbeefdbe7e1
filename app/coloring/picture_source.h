#pragma once
// A picture to paint on: borrowed 8-bit RGBA pixels, row 0 (the bottom row) first.
#include <cstdint>
#include <span>

#include "coloring/rgba32.h"
#include "platform/media/texture.h"

namespace arbook {

struct PictureSource {
  std::int32_t width = 0, height = 0;
  std::span<const Rgba32> pixels;

  // Pictures from a bundle or a decoded PNG arrive as textures; the span lives as long as it.
  static PictureSource Of(const Texture2D& texture) {
    return {texture.width(), texture.height(), texture.GetPixels32()};
  }
};

}  // namespace arbook
