#include "shell/ar_manager.h"

#include "platform/engine/service.h"
#include "platform/services/ar_kit.h"

namespace arbook {

void ARManager::ARSwitcher(bool activate) {
  // Before the kit has initialised there is no tracker to switch.
  ArKit* kit = Service<ArKit>::Get();
  ObjectTracker* tracker = kit ? kit->GetObjectTracker() : nullptr;
  if (!tracker) return;
  if (activate)
    tracker->Start();
  else
    tracker->Stop();
}

}  // namespace arbook
