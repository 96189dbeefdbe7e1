#include "platform/backends/sim/sim_services.h"

#include "platform/backends/sim/sim_service_set.h"

namespace arbook {

SimServiceSet& SimServices() {
  static SimServiceSet set;
  return set;
}

void InstallSimServices() {
  [[maybe_unused]] SimServiceSet& set = SimServices();
}

}  // namespace arbook
