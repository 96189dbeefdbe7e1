#pragma once
// The "ColorUI" template: the colouring screen with its selection view (cover column and
// thumbnail grid), editing view (picture, palette, tools), colour-picker and option panels,
// the export frame and the flash overlay, wired to a ColoringController.
#include <memory>

#include "platform/engine/object.h"

namespace arbook {

std::unique_ptr<Object> BuildColorUI();

}  // namespace arbook
