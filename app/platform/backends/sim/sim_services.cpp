#include "platform/backends/sim/sim_services.h"

#include "platform/backends/sim/sim_service_set.h"
#include "platform/engine/service.h"

namespace arbook {

SimServiceSet& SimServices() {
  static SimServiceSet set;
  return set;
}

void InstallSimServices() {
  SimServiceSet& set = SimServices();
  Service<SecureKeyStore>::Install(&set.keyStore);
  Service<DeviceIdentity>::Install(&set.deviceId);
  Service<BrowserOpener>::Install(&set.browser);
}

}  // namespace arbook
