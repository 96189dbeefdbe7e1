#pragma once
// Trackable: the AR kit's component on the scene object of one image target. The kit makes the
// object when a data set is activated, keeps the target's pose on the object's transform while
// it sees the target, and reports every change of the target's status to the registered
// handlers as (previous status, new status), on the main thread.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace arbook {

// Target status in the kit's numbering. A kit may report values outside this list.
enum class TrackableStatus : int { NoPose = 0, Limited = 1, Detected = 2, Tracked = 3, ExtendedTracked = 4 };

class Trackable : public Component {
 public:
  using StatusHandler = std::function<void(TrackableStatus previous, TrackableStatus next)>;

  const char* Kind() const override { return "Trackable"; }

  // The target's name exactly as the data set spells it.
  const std::string& targetName() const { return targetName_; }
  // The target's printed width and height in scene units.
  Vector2 size() const { return size_; }
  TrackableStatus status() const { return status_; }

  // Calls handler on every status change while `owner` lives; a handler whose owner is gone
  // is dropped.
  void RegisterStatusHandler(Component* owner, StatusHandler handler);
  void UnregisterStatusHandlers(const Component* owner);

  // For kits: names the target, and moves it to a new status, calling the handlers when the
  // status changes. Handlers registered or removed during a call take effect from the next.
  void SetTarget(std::string name, Vector2 size);
  void SetStatus(TrackableStatus next);
  // For kits: back to no pose without calling the handlers (a stopped tracker forgets its
  // targets silently).
  void ResetStatus() { status_ = TrackableStatus::NoPose; }

 private:
  struct Entry {
    Ref<Component> owner;
    StatusHandler handler;
  };
  std::string targetName_;
  Vector2 size_;
  TrackableStatus status_ = TrackableStatus::NoPose;
  std::vector<Entry> handlers_;
};

}  // namespace arbook
