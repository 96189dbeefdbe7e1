#pragma once
// One recorded bucket fill: enough to repeat it (currColor) or take it back (prevColor) by
// filling again from the same seed pixel.
#include <cstdint>

#include "coloring/rgba32.h"

namespace arbook {

struct Stroke {
  Rgba32 prevColor;
  Rgba32 currColor;
  std::int32_t x = 0, y = 0;
};

}  // namespace arbook
