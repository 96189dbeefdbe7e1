#pragma once
// The paint bucket: a queue-driven scanline flood fill over a container's buffer.
#include "coloring/rgba32.h"

namespace arbook {

class DrawableTextureContainer;

class FillAlgorithm {
 public:
  FillAlgorithm() = delete;

  // Floods the 4-connected area of pixels equal to pixel (x, y) with `color`, never crossing
  // BLACK, and starting on BLACK only when drawOnBlack. Each queue entry fills the whole run
  // of its row; at most COLORING_FAILSAFE_LIMIT + 1 entries are taken, what is left queued is
  // dropped. Returns false, changing nothing, when the fill cannot start; otherwise marks the
  // whole picture dirty and returns true.
  static bool fillImageWithContainer(int x, int y, DrawableTextureContainer& image, Rgba32 color,
                                     bool drawOnBlack);
  // The same with another bound: at most entryLimit + 1 entries. Lets a fill be cut off at any
  // point, to check what is left at each.
  static bool fillImageWithContainer(int x, int y, DrawableTextureContainer& image, Rgba32 color,
                                     bool drawOnBlack, int entryLimit);

  // Equal for painting: r, g and b agree; alpha is never compared.
  static bool compare(Rgba32 c1, Rgba32 c2) { return c1.r == c2.r && c1.g == c2.g && c1.b == c2.b; }
};

}  // namespace arbook
