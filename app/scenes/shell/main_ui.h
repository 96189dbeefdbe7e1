#pragma once
// The main menu template "MainUI": the scan button with its label, the book and colouring
// buttons, and along the top the login state, the language list, the about and sound buttons.
#include <memory>

#include "platform/engine/object.h"

namespace arbook {

std::unique_ptr<Object> BuildMainUI();

}  // namespace arbook
