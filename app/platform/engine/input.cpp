/*
 * Turns raw device state into one frame's view by comparing it with the previous latch. Position,
 * button and touches persist until the device side changes them; keys and scroll are consumed by
 * each latch.
 */
#include "platform/engine/input.h"

#include <algorithm>

namespace arbook {

void Input::Latch() {
  // Needs the old pointer_ and held_, so it comes first; the frame of a press gets zero delta.
  pointerDelta_ = held_ ? rawPointer_ - pointer_ : Vector2{};
  pointer_ = rawPointer_;
  wentDown_ = rawDown_ && !held_;
  wentUp_ = !rawDown_ && held_;
  held_ = rawDown_;

  std::vector<Touch> next;
  for (size_t i = 0; i < rawTouches_.size(); ++i) {
    Touch t;
    t.fingerId = static_cast<int>(i);
    t.position = rawTouches_[i];
    // An index whose last touch Ended starts afresh as Began.
    if (i < touches_.size() && touches_[i].phase != TouchPhase::Ended) {
      t.deltaPosition = t.position - touches_[i].position;
      t.phase = (t.deltaPosition == Vector2{}) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    next.push_back(t);
  }
  // Fingers lifted since the last frame report Ended once.
  for (size_t i = rawTouches_.size(); i < touches_.size(); ++i) {
    if (touches_[i].phase == TouchPhase::Ended) continue;
    Touch t = touches_[i];
    t.deltaPosition = {};
    t.phase = TouchPhase::Ended;
    next.push_back(t);
  }
  touches_ = std::move(next);
  keys_ = std::move(rawKeys_);
  // A moved-from vector's contents are unspecified, so empty it explicitly.
  rawKeys_.clear();
  scroll_ = rawScroll_;
  rawScroll_ = {};
}

bool Input::Settled() const {
  // Already latched keys or scroll count too: the next Latch() would drop them, changing what the
  // frame sees.
  if (!rawKeys_.empty() || !keys_.empty() || rawScroll_ != Vector2{} || scroll_ != Vector2{}) return false;
  if (rawPointer_ != pointer_ || rawDown_ != held_ || wentDown_ || wentUp_) return false;
  if (rawTouches_.size() != touches_.size()) return false;
  for (size_t i = 0; i < touches_.size(); ++i)
    if (touches_[i].phase != TouchPhase::Stationary || touches_[i].position != rawTouches_[i]) return false;
  return true;
}

bool Input::GetKeyDown(KeyCode key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

}  // namespace arbook
