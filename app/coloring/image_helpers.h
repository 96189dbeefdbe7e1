#pragma once
// Alpha compositing of two pictures of the same size: aTop laid over aBottom.
#include <string>

#include "platform/media/texture.h"

namespace arbook::ImageHelpers {

inline constexpr const char* kUnequalSizesMessage = "AlphaBlend only works with two equal sized images";

// Either the new picture or the reason there is none; the inputs are not changed.
struct Blended {
  TexturePtr picture;
  std::string error;
};

// For each pixel, channels as 0..1: a = T.a + B.a (1 - T.a), rgb = (T.rgb T.a + B.rgb B.a
// (1 - T.a)) / a, and transparent black where a is 0. The result is a committed RGBA32
// picture of aTop's size.
Blended AlphaBlend(const Texture2D& aBottom, const Texture2D& aTop);

}  // namespace arbook::ImageHelpers
