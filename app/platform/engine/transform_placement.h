#pragma once
// The one hook through which a higher layer places an object in its parent instead of the
// transform's own position: the UI places a rectangle's pivot from anchors and offsets. The
// engine knows nothing else of that layer; the first placement added to an object is its own.
#include "platform/engine/math.h"

namespace arbook {

class TransformPlacement {
 public:
  virtual ~TransformPlacement() = default;
  // The pivot's position in the parent's space (z is the transform's stored depth).
  virtual Vector3 PlacedLocalPosition() const = 0;
  // Moves the placement by a change of the pivot's position in the parent's space; a placement
  // that cannot move (the screen itself) ignores it.
  virtual void MovePlacement(Vector2 delta) = 0;
};

}  // namespace arbook
