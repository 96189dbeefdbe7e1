#pragma once
// The set of sim implementations behind InstallSimServices(), one member per service.
#include "platform/backends/sim/sim_device_services.h"

namespace arbook {

struct SimServiceSet {
  SimKeyStore keyStore;
  SimDeviceIdentity deviceId;
  SimBrowserOpener browser;
};

}  // namespace arbook
