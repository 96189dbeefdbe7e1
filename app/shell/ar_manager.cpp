#include "shell/ar_manager.h"

#include "platform/services/ar_tracker.h"

namespace arbook {

void ARManager::ARSwitcher(bool activate) {
  ObjectTracker& tracker = ObjectTracker::Instance();
  if (activate)
    tracker.Start();
  else
    tracker.Stop();
}

}  // namespace arbook
