#pragma once
// ArCamera: the AR kit's camera behaviour on the AR camera object. While it is enabled the kit
// takes camera frames and shows them on its background plane; switched off, the camera rests
// (the account screen does this while it is open).
#include "platform/engine/component.h"

namespace arbook {

class ArCamera : public Component {
 public:
  const char* Kind() const override { return "ArCamera"; }
};

}  // namespace arbook
