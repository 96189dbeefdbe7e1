#pragma once
// What the event system tells a widget about the primary pointer, and the handler interfaces a
// component implements to hear it. The event system calls a handler only while its component
// is active and enabled and its object is not being destroyed; the one exception is the
// pointer-up (and end of drag) that cancels a press whose object went inactive.
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace arbook {

class Object;

struct PointerEventData {
  Vector2 position;       // screen pixels, origin bottom left
  Vector2 delta;          // movement since the last frame
  Vector2 pressPosition;  // where the press began
  Ref<Object> pointerCurrentRaycast;  // the topmost raycast object under the pointer now
  Ref<Object> pointerPress;           // the object that took the press (its down or click handler)
  Ref<Object> rawPointerPress;        // the object hit at the press
  Ref<Object> pointerDrag;            // the object that takes the drag
  bool dragging = false;
  bool eligibleForClick = false;
  // The pointer-up (and end of drag) ends a press whose object went inactive while it was held:
  // the gesture is over for that object, but the user did not let go over it.
  bool canceled = false;
  Vector2 scrollDelta;  // a wheel turn, in notches (y up, away from the user)
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};

class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};

class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};

// The mouse wheel over the object (keyboard_navigation.h sends it).
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(PointerEventData& data) = 0;
};

}  // namespace arbook
