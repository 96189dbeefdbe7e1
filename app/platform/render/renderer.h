#pragma once
// Renderer: the part of a scene object that draws it in 3D. Switching the component off hides
// the object's picture and nothing else; the AR layer does this for the content placed under
// a target it does not see.
#include "platform/engine/component.h"

namespace arbook {

class Renderer : public Component {
 public:
  const char* Kind() const override { return "Renderer"; }
};

}  // namespace arbook
