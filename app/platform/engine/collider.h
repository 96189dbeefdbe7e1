#pragma once
// Collider: the shape by which touches and rays hit a 3D object. A switched-off collider is
// not hit; the AR layer switches off the colliders of content on a target it does not see.
#include "platform/engine/component.h"

namespace arbook {

class Collider : public Component {
 public:
  const char* Kind() const override { return "Collider"; }
};

}  // namespace arbook
