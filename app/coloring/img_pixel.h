#pragma once
// A pixel position waiting in the flood-fill queue.
#include <cstdint>

namespace arbook {

struct imgPixel {
  std::int32_t x = 0, y = 0;
};

}  // namespace arbook
