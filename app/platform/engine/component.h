#pragma once
// Component: behaviour attached to a scene object. Each hook states its promise:
//   OnCreate     - the sibling components exist, nothing has started; runs once, when the
//                  object is first active in the hierarchy.
//   OnFirstFrame - every object of the scene exists; runs before the first OnFrame.
//   OnFrame      - every frame while the object is active and the component enabled.
//   OnLateFrame  - after every frame's updates, delayed calls and routines.
//   OnDestroy    - the object is leaving and its children are already gone.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace arbook {

class Object;
class Engine;
class Transform;

class Component : public Handled {
 public:
  Component() = default;
  ~Component() override = default;

  Object* object() const { return object_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Active object and enabled component.
  bool isActiveAndEnabled() const;

  // What the headless driver's dump prints for this component.
  virtual const char* Kind() const { return "Component"; }
  // Adds a copy of this component to `target` (for Engine::Clone); false when the component
  // cannot be copied. Handles the copy holds still point where the original's did until
  // Engine::Clone, once the whole subtree is copied, calls RemapRefs on the copy.
  virtual bool CloneTo(Object& target) const {
    (void)target;
    return false;
  }
  // Passes every handle the copy took from its original through `remap`.
  virtual void RemapRefs(const RefRemap& remap) { (void)remap; }

  // Runs `routine` at once up to its first suspension; the frame loop resumes it from then on.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Calls fn after `delay` seconds of frame time, at the earliest in the next frame; dropped
  // if this component is gone by then.
  void Invoke(std::function<void()> fn, float delay = 0);
  void CancelInvokes();

 protected:
  virtual void OnCreate() {}
  virtual void OnFirstFrame() {}
  // The base versions tell the frame loop that this component has no such hook, so it is
  // skipped from then on.
  virtual void OnFrame();
  virtual void OnLateFrame();
  virtual void OnDestroy() {}
  // The app is being closed from outside (the window's close button): a screen leaves as its
  // own back or close button would, so that nothing is lost. Active, enabled components only.
  virtual void OnAppClosing() {}

 private:
  friend class Engine;
  friend class Object;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool noFrameHook_ = false;
  bool noLateFrameHook_ = false;
  // Enabled, on an active object, not being destroyed: what the frame loop tests per call.
  bool runnable_ = false;
  long long createdFrame_ = 0;
  std::vector<RoutineHandle> routines_;
};

}  // namespace arbook
