#pragma once
// SplashUnloader: ends the start-up scene "Splash" at the base scene's first frame, when both
// are loaded. The AR layer takes this over when it unloads "Splash" after its target database
// has loaded.
#include "platform/engine/component.h"

namespace arbook {

class SplashUnloader : public Component {
 public:
  const char* Kind() const override { return "SplashUnloader"; }

 protected:
  void OnFirstFrame() override;
};

}  // namespace arbook
