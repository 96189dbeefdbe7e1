#pragma once
// The one place where the account screen switches the AR kit's camera behaviour: off while the
// screen exists, on again when it goes.
#include "platform/engine/service.h"
#include "platform/services/ar_kit.h"

namespace arbook {

struct ArCameraSwitch {
  static void SetCameraBehaviourEnabled(bool enabled) {
    if (ArKit* kit = Service<ArKit>::Get()) kit->SetCameraBehaviourEnabled(enabled);
  }
};

}  // namespace arbook
