#pragma once
// MoveSignalSender: on the joystick, it tells the nearest character stage above it whether the
// joystick is pressed. Walking lasts from the press to the release of that pointer, wherever
// the release happens (the event system sends the release to the pressed object).
#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"

namespace arbook {

class MoveSignalSender : public Component, public PointerDownHandler, public PointerUpHandler {
 public:
  const char* Kind() const override { return "MoveSignalSender"; }
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 private:
  void Signal(bool down);
};

}  // namespace arbook
