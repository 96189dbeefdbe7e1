#pragma once
// The set of sim implementations behind InstallSimServices(), one member per service.
#include "platform/backends/sim/sim_ar_kit.h"

namespace arbook {

struct SimServiceSet {
  SimArKit arKit;
};

}  // namespace arbook
