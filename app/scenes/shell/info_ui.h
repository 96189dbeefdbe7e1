#pragma once
// The caution screen template "InfoUI": a dimmed layer and a panel with the caution text, the
// toggle that switches the screen off for later runs, and the close button.
#include <memory>

#include "platform/engine/object.h"

namespace arbook {

std::unique_ptr<Object> BuildInfoUI();

}  // namespace arbook
