#include "platform/services/trackable.h"

#include <algorithm>

namespace arbook {

void Trackable::RegisterStatusHandler(Component* owner, StatusHandler handler) {
  if (!owner || !handler) return;
  handlers_.push_back({Ref<Component>(owner), std::move(handler)});
}

void Trackable::UnregisterStatusHandlers(const Component* owner) {
  std::erase_if(handlers_, [owner](const Entry& e) { return !e.owner || e.owner.get() == owner; });
}

void Trackable::SetTarget(std::string name, Vector2 size) {
  targetName_ = std::move(name);
  size_ = size;
}

void Trackable::SetStatus(TrackableStatus next) {
  if (next == status_) return;
  const TrackableStatus previous = status_;
  status_ = next;
  std::erase_if(handlers_, [](const Entry& e) { return !e.owner; });
  // A handler may register or remove handlers, or destroy this object; it runs on a copy.
  const std::vector<Entry> calls = handlers_;
  for (const Entry& e : calls)
    if (e.owner) e.handler(previous, next);
}

}  // namespace arbook
