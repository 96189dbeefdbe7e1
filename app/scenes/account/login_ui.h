#pragma once
// The "LoginUI" template: the account screen with its login, registration and member panels.
#include <memory>

#include "platform/engine/object.h"

namespace arbook {

std::unique_ptr<Object> BuildLoginUI();

}  // namespace arbook
