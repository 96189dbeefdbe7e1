#pragma once
// FreeType font backend. Implements:
// - FontFace for TrueType/OpenType files and the first face of a collection (.ttc):
//   unhinted advances and the face's ascender, descender and line height, scaled to the size;
//   characters the font lacks measure and draw as its .notdef glyph;
// - glyph pictures: 8-bit coverage rendered from the outlines with light (vertical-only)
//   hinting, so they sit on the unhinted advances;
// - a FontFaceLoader, installed for Font::Load by UseFreeTypeFonts().
// The file is read into memory once, so a font keeps working when its file goes away.
#include <memory>
#include <string>

#include "platform/ui/font.h"

namespace arbook {

// Null (with error set) for a missing, unreadable, oversized or unparsable file.
std::unique_ptr<FontFace> OpenFreeTypeFace(const std::string& path, std::string& error);

// Makes Font::Load open files through FreeType.
void UseFreeTypeFonts();

}  // namespace arbook
