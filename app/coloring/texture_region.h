#pragma once
// A rectangle of the picture waiting to be uploaded; all zero when nothing is waiting.
#include <algorithm>
#include <cstdint>

namespace arbook {

struct TextureRegion {
  std::int32_t x = 0, y = 0, width = 0, height = 0;

  TextureRegion() = default;
  // Clamps the corner at 0 and the size at the texture's size. The far edge (x + width) is left
  // as it is; whoever copies the rectangle keeps to the picture.
  TextureRegion(std::int32_t _x, std::int32_t _y, std::int32_t _width, std::int32_t _height,
                std::int32_t _textureWidth, std::int32_t _textureHeight)
      : x(std::max(_x, 0)), y(std::max(_y, 0)), width(std::min(_width, _textureWidth)),
        height(std::min(_height, _textureHeight)) {}

  friend bool operator==(const TextureRegion&, const TextureRegion&) = default;
};

}  // namespace arbook
