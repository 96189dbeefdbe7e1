#pragma once
// The popup template "PopupUI": a dimmed layer over the screen and a dialog panel with the
// message, an optional picture on its left, the button row and the close control.
#include <memory>

#include "platform/engine/object.h"

namespace arbook {

std::unique_ptr<Object> BuildPopupUI();

}  // namespace arbook
