#pragma once
// One selectable picture cell of the colouring screen.
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace arbook {

class RawImage;

struct CellClass {
  Ref<Object> mainObj;  // the cell's button object
  Ref<RawImage> img;    // shows the picture
};

}  // namespace arbook
