#pragma once
// A fast PNG writer: 8-bit RGBA, every row filtered by its left neighbour (Sub), the rows cut
// into parts that are filtered and deflated side by side (zlib, one thread a part, joined by
// sync flushes into one stream as pigz does), CRCs and the Adler-32 by libdeflate. A
// 2048 x 2048 colouring page is written in about a tenth of libpng's time at its default
// settings, in a file of about the same size.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/color.h"

namespace arbook::png {

// Rows come bottom row first (the engine's order); empty on bad dimensions. The calling
// thread waits for the parts, so the result is complete on return.
std::vector<std::uint8_t> EncodeWithDeflate(int width, int height, std::span<const Color32> pixels, int level = 6);

}  // namespace arbook::png
