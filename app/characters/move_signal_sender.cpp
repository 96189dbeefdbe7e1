/*
 * Passes press and release of the joystick on as moveDown of the CharacterController found at or
 * above it, and does nothing when there is none.
 */
#include "characters/move_signal_sender.h"

#include "characters/character_controller.h"
#include "platform/engine/object.h"

namespace arbook {

void MoveSignalSender::OnPointerDown(PointerEventData&) { Signal(true); }

void MoveSignalSender::OnPointerUp(PointerEventData&) { Signal(false); }

void MoveSignalSender::Signal(bool down) {
  if (auto* stage = object()->GetComponentInParent<CharacterController>()) stage->moveDown = down;
}

}  // namespace arbook
