#pragma once
// TrackableEventHandler: turns the status changes of one AR target into found and lost. Found
// shows the content under the target and asks the scan screen to load the recognised page;
// lost hides it and asks the scan screen to move the character off the target. While a page
// video plays every target counts as lost.
#include <string>

#include "platform/engine/component.h"
#include "platform/services/trackable.h"

namespace arbook {

class TrackableEventHandler : public Component {
 public:
  const char* Kind() const override { return "TrackableEventHandler"; }

  // The target's name as the database spells it; fixed at the first frame.
  std::string targetName;

  void OnTrackableStateChanged(TrackableStatus previous, TrackableStatus next);
  void OnTrackingFound();
  void OnTrackingLost();

 protected:
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  // Renderers and colliders of the whole subtree, inactive objects included.
  void SwitchContent(bool enabled);
  Ref<Trackable> trackable_;
};

}  // namespace arbook
