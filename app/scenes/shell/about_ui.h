#pragma once
// The about screen template "AboutUI": the back button, the five section buttons, the phone
// illustration and a scrolling content of explanation lines above the fixed explanation.
#include <memory>

#include "platform/engine/object.h"

namespace arbook {

std::unique_ptr<Object> BuildAboutUI();

}  // namespace arbook
