#pragma once
// RectTransformExtension: a UI rectangle in screen pixels measured from the top of the screen,
// as the soft-keyboard lift needs it.
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace arbook {

struct RectTransformExtension {
  // Position: the top-left corner with y counted down from the top; size positive. The canvas
  // is an overlay, so world corners are already screen pixels.
  static Rect GetScreenRect(const RectTransform& rectTransform, const Canvas& canvas);
};

}  // namespace arbook
