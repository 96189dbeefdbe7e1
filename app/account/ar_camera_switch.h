#pragma once
// The one place where the account screen switches the AR kit's camera behaviour: off while the
// screen exists, on again when it goes. The AR layer installs `hook`; until it does, the
// switch does nothing (there is no AR kit to switch).
#include <functional>

namespace arbook {

struct ArCameraSwitch {
  static inline std::function<void(bool enabled)> hook;
  static void SetCameraBehaviourEnabled(bool enabled) {
    if (hook) hook(enabled);
  }
};

}  // namespace arbook
