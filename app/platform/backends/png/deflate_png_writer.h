#pragma once
// A PNG writer over libdeflate: 8-bit RGBA, every row filtered by its left neighbour (Sub),
// the image data compressed at a fast level in one call. Colouring pages are flat areas of
// few colours, which Sub turns into long runs of zeros; this writes a 2048 x 2048 page several
// times faster than zlib's default level and into a smaller file.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/color.h"

namespace arbook::png {

// Rows come bottom row first (the engine's order); empty on bad dimensions.
std::vector<std::uint8_t> EncodeWithDeflate(int width, int height, std::span<const Color32> pixels, int level = 1);

}  // namespace arbook::png
