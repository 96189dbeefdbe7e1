/*
 * Keeps one tracker state per process; a repeated start or stop leaves the flag alone but is still
 * logged.
 */
#include "platform/services/ar_tracker.h"

namespace arbook {

ObjectTracker& ObjectTracker::Instance() {
  static ObjectTracker tracker;
  return tracker;
}

bool ObjectTracker::Start() {
  active_ = true;
  history_.push_back("start");
  return true;
}

void ObjectTracker::Stop() {
  active_ = false;
  history_.push_back("stop");
}

void ObjectTracker::Reset() {
  active_ = false;
  history_.clear();
}

}  // namespace arbook
