#pragma once
// The AR kit's camera-background plane: the object on which the camera picture is shown
// behind the AR content. The AR layer places it; the registry finds it by this type.
#include "platform/engine/component.h"

namespace arbook {

class ArBackgroundPlane : public Component {
 public:
  const char* Kind() const override { return "ArBackgroundPlane"; }
};

}  // namespace arbook
