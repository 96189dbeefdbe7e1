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
  Service<ShareSheet>::Install(&set.shareSheet);
  Service<PhotoGallery>::Install(&set.photoGallery);
}

}  // namespace arbook
