#pragma once
// FreeType font backend. Implements the font service (FontFaceLoader, ui/font.h):
// - FontFace for TrueType/OpenType files and the first face of a collection (.ttc):
//   unhinted advances and the face's ascender, descender and line height, scaled to the size;
//   characters the font lacks measure and draw as its .notdef glyph;
// - glyph pictures: 8-bit coverage rendered from the outlines with light (vertical-only)
//   hinting, so they sit on the unhinted advances;
// - FreeTypeFontLoader, which hosts install through hosts/common for Font::Load.
// The file is read into memory once, so a font keeps working when its file goes away.
#include <memory>
#include <string>

#include "platform/ui/font.h"

namespace arbook {

// The face (never null), or why not for a missing, unreadable, oversized or unparsable file.
ErrorOr<std::unique_ptr<FontFace>> OpenFreeTypeFace(const std::string& path);

class FreeTypeFontLoader final : public FontFaceLoader {
 public:
  ErrorOr<std::unique_ptr<FontFace>> Open(const std::string& path) const override { return OpenFreeTypeFace(path); }
};

}  // namespace arbook
