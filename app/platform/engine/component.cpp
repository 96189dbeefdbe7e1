/*
 * Keeps a component's enabled state and passes its routines and delayed calls to the current
 * Engine, which must exist by then.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace arbook {

Transform& Component::transform() const { return object_->transform(); }

void Component::SetEnabled(bool enabled) {
  enabled_ = enabled;
  // Also false while the object awaits destruction, which isActiveAndEnabled() does not check.
  runnable_ = enabled_ && object_ && object_->activeInHierarchy() && !object_->pendingDestroy();
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) { return Engine::Current()->StartRoutine(this, std::move(routine)); }

void Component::StopRoutine(RoutineHandle handle) { Engine::Current()->StopRoutine(handle); }

void Component::StopAllRoutines() {
  // Looping over a copy lets StopRoutine change routines_ meanwhile.
  auto copy = routines_;
  for (auto h : copy) Engine::Current()->StopRoutine(h);
  routines_.clear();
}

void Component::Invoke(std::function<void()> fn, float delay) {
  Engine::Current()->Invoke(Ref<Component>(this), std::move(fn), delay);
}

void Component::CancelInvokes() { Engine::Current()->CancelInvokes(this); }

// Runs when a subclass has no override of its own, and records that in the flag.
void Component::OnFrame() { noFrameHook_ = true; }
void Component::OnLateFrame() { noLateFrameHook_ = true; }

}  // namespace arbook
