#pragma once
// The character stage template "CharacterUI": the close button at the top left, the two
// character choice buttons "characterCell" at the top, the Dance, Wave and Jump buttons
// "actionCell" at the lower right, and the joystick "moveCell" at the lower left (its base
// "backRect" anchored at the canvas's lower-left corner, its knob "btnRect" inside it), with
// the CharacterController and its audio player on the root.
#include <memory>

#include "platform/engine/object.h"

namespace arbook {

std::unique_ptr<Object> BuildCharacterUI();

}  // namespace arbook
