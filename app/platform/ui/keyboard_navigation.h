#pragma once
// The desktop's keys and wheel in the UI: the mouse wheel goes to the nearest scroll handler at
// or above the object under the pointer (a scroll view, a zoomable picture), and Tab / Shift-Tab
// move the selection between the input fields of the panel the selected field is in, in
// reading order (top to bottom, then left to right). The event system runs both every frame.
#include "platform/engine/math.h"

namespace arbook {

class EventSystem;
class InputField;
class Object;

// Sends a wheel turn of `notches` at a screen point; true when a handler heard it.
bool SendScroll(EventSystem& events, Vector2 screen, Vector2 notches);

// Selects the next (or previous) input field of the selected field's panel, wrapping around;
// with no field selected, the first (or last) field on the screen. Null when there is none.
InputField* MoveFieldFocus(EventSystem& events, Object* root, bool backward);

}  // namespace arbook
