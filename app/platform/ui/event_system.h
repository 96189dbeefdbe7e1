#pragma once
// EventSystem: the UI events phase of the frame. From the latched input it finds the topmost
// raycast graphic under the primary pointer and sends the pointer events to handlers:
//
// - Raycast: graphics that are active in the hierarchy, enabled, raycastTarget, not being
//   destroyed and under a canvas, whose rectangle holds the point. Draw order is canvases by
//   sortingOrder (stable), then hierarchy order inside a canvas, later siblings on top; the
//   last drawn hit is the topmost.
// - Press: goes to the nearest object at or above the hit with a PointerDownHandler (the
//   click handler's object when there is none); every enabled handler component of that object
//   hears it. Pressing also moves the selection to the pressed control (or clears it).
// - Drag: the nearest drag handler at or above the hit begins to drag once the pointer has
//   moved dragThreshold pixels from the press; if that is not the pressed object, the press is
//   released there and no click follows.
// - Release: pointer up to the pressed object; a click when the release is over the same
//   object (the nearest click handler of the object under the pointer is the pressed one).
// - Cancel: a press (or drag) whose object went inactive or is being destroyed while held ends
//   at the start of the next events phase: an inactive object still hears the pointer go up
//   (and the drag end) with `canceled` set, a destroyed one hears nothing, and no click follows.
// - Wheel and Tab: a wheel turn goes to the scroll handler under the pointer, Tab and Shift-Tab
//   move between input fields (keyboard_navigation.h).
//
// One event system per engine; it installs itself as the engine's UiEvents hook.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/pointer_events.h"

namespace arbook {

class Graphic;
class Selectable;

class EventSystem : public FrameHook {
 public:
  explicit EventSystem(Engine& engine);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The event system of the current engine, or null.
  static EventSystem* current();

  float dragThreshold = 10;

  void Run() override;

  // Topmost raycast graphic at a screen point, or null.
  Graphic* RaycastGraphic(Vector2 screen) const;
  // Its object, or null.
  Object* Raycast(Vector2 screen) const;
  // Every raycast graphic at the point, topmost first.
  std::vector<Graphic*> RaycastAll(Vector2 screen) const;
  // The object a press at that point would go to (what takes the press), or null.
  Object* PressTargetAt(Vector2 screen) const;
  // Whether the pointer is over a raycast graphic in this frame.
  bool IsPointerOverUi() const;

  Selectable* selected() const;
  // Moves the selection: the old control hears OnDeselect, the new one OnSelect.
  void SetSelected(Selectable* s);
  // Drops the selection without telling anyone (the control is being destroyed).
  void ForgetSelected(const Selectable* s);
  // The object pressed and still held, or null.
  Object* pressedObject() const { return data_.pointerPress.get(); }
  bool dragging() const { return data_.dragging; }

 private:
  void ProcessPress(Vector2 pos);
  void ProcessMove(Vector2 pos);
  void ProcessRelease(Vector2 pos);
  void CancelLostPress();
  void EndPress();

  Engine& engine_;
  EventSystem* previous_ = nullptr;
  PointerEventData data_;
  // A press is held: set by the press, cleared by its release or cancel.
  bool pressHeld_ = false;
  Ref<Selectable> selected_;
};

// The nearest object at or above obj that has an active, enabled component implementing
// handler H (and is not being destroyed), or null.
template <class H>
Object* FindEventHandler(Object* obj) {
  for (Object* o = obj; o; o = o->parent()) {
    if (o->pendingDestroy()) continue;
    for (auto& c : o->components())
      if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return o;
  }
  return nullptr;
}

}  // namespace arbook
