/*
 * Turns touches, a held mouse pointer or the wheel into drag and scale updates. OnFrame gathers
 * the pointers and passes them to Feed, which compares them with last_, the positions of the frame
 * before; an empty last_ means that no pointer was down. Listeners should read deltaPosition and
 * deltaScale during the transformed event, since the next Feed resets both.
 */
#include "characters/transform_gesture.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"

namespace arbook {

namespace {

// Needs at least one point, as it divides by the count; Feed returns on an empty list before
// calling it.
Vector2 Centre(const std::vector<Vector2>& p) {
  Vector2 c{};
  for (const Vector2& q : p) c = c + q;
  return c * (1.0f / static_cast<float>(p.size()));
}

}  // namespace

void TransformGesture::OnFrame() {
  Engine* engine = Engine::Current();
  if (!engine) return;
  const Input& input = engine->input();
  std::vector<Vector2> pointers;
  for (int i = 0; i < input.touchCount(); ++i) {
    const Touch& t = input.GetTouch(i);
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) pointers.push_back(t.position);
  }
  if (pointers.empty() && input.pointerHeld()) pointers.push_back(input.pointerPosition());
  if (pointers.empty() && last_.empty() && input.scrollDelta().y != 0) {
    EventSystem* events = EventSystem::current();
    if (!events || !events->Raycast(input.pointerPosition())) Wheel(input.scrollDelta().y);
    return;
  }
  bool overUi = false;
  if (last_.empty() && !pointers.empty())
    if (EventSystem* events = EventSystem::current())
      for (const Vector2& p : pointers) overUi = overUi || events->Raycast(p) != nullptr;
  const Camera* camera = Camera::main();
  Feed(pointers, overUi, camera ? static_cast<float>(camera->pixelWidth()) : 1080.0f);
}

void TransformGesture::Wheel(float notches) {
  if (running_ || notches == 0) return;
  delta_ = {};
  scale_ = std::pow(kWheelScale, notches);
  running_ = wheel_ = true;
  transformed.Invoke();
  // Cleared before transformCompleted, so its listeners see activePointers at 0 and no longer at
  // 2.
  running_ = wheel_ = false;
  scale_ = 1;
  transformCompleted.Invoke();
}

void TransformGesture::Feed(const std::vector<Vector2>& pointers, bool overUi, float screenWidth) {
  delta_ = {};
  scale_ = 1;
  if (pointers.empty()) {
    const bool wasRunning = running_;
    running_ = false;
    blocked_ = false;
    last_.clear();
    if (wasRunning) transformCompleted.Invoke();
    return;
  }
  if (last_.empty()) {
    blocked_ = overUi;
    running_ = !blocked_;
    last_ = pointers;
    return;
  }
  if (blocked_ || pointers.size() != last_.size()) {
    last_ = pointers;
    return;
  }
  const float unit = std::max(screenWidth, 1.0f);
  delta_ = (Centre(pointers) - Centre(last_)) * (1.0f / unit);
  if (pointers.size() == 2) {
    const float before = (last_[1] - last_[0]).magnitude();
    const float now = (pointers[1] - pointers[0]).magnitude();
    // Distances of half a pixel or less are skipped, so the ratio cannot divide by zero; 200
    // pixels growing to 220 gives 1.1.
    if (before > 0.5f && now > 0.5f) scale_ = now / before;
  }
  last_ = pointers;
  if (delta_.x != 0 || delta_.y != 0 || scale_ != 1) transformed.Invoke();
}

}  // namespace arbook
