#pragma once
// Tests that measure real font files install the FreeType backend as the font service, for the
// rest of the program (no test puts another one in).
#include "platform/backends/freetype/freetype_font_face.h"
#include "platform/engine/service.h"

namespace arbook {

inline void InstallFreeTypeFonts() {
  static FreeTypeFontLoader loader;
  Service<FontFaceLoader>::Install(&loader);
}

}  // namespace arbook
