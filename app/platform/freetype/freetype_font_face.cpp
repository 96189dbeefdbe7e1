#include "platform/freetype/freetype_font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdint>
#include <fstream>
#include <vector>

namespace arbook {

namespace {

constexpr std::size_t kMaxFontFileBytes = 64u * 1024u * 1024u;

bool ReadWholeFile(const std::string& path, std::vector<FT_Byte>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open font file " + path;
    return false;
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size <= 0 || static_cast<std::size_t>(size) > kMaxFontFileBytes) {
    error = "font file is empty or too large: " + path;
    return false;
  }
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = "cannot read font file " + path;
    return false;
  }
  return true;
}

// Works in font units and scales to the size itself, so no per-size state lives in FreeType.
class FreeTypeFontFace final : public FontFace {
 public:
  FreeTypeFontFace(FT_Library library, FT_Face face, std::vector<FT_Byte> bytes)
      : library_(library), face_(face), bytes_(std::move(bytes)) {}
  ~FreeTypeFontFace() override {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }

  FaceMetrics Metrics(int size) override {
    float scale = Scale(size);
    FaceMetrics m;
    m.ascent = static_cast<float>(face_->ascender) * scale;
    m.descent = static_cast<float>(-face_->descender) * scale;
    m.lineHeight = static_cast<float>(face_->height) * scale;
    // A few fonts leave the line gap fields at zero; the glyph extent is the least a line needs.
    if (m.lineHeight < m.ascent + m.descent) m.lineHeight = m.ascent + m.descent;
    return m;
  }

  float Advance(char32_t codepoint, int size) override {
    // Glyph index 0 is .notdef, which is what a missing character is drawn and measured as.
    FT_UInt glyph = FT_Get_Char_Index(face_, static_cast<FT_ULong>(codepoint));
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &advance) != 0) return 0.0f;
    return static_cast<float>(advance) * Scale(size);
  }

  bool HasGlyph(char32_t codepoint) override {
    return FT_Get_Char_Index(face_, static_cast<FT_ULong>(codepoint)) != 0;
  }

 private:
  float Scale(int size) const {
    return static_cast<float>(size) / static_cast<float>(face_->units_per_EM);
  }

  FT_Library library_;
  FT_Face face_;
  std::vector<FT_Byte> bytes_;  // FreeType reads the face from this buffer for its whole life
};

}  // namespace

std::unique_ptr<FontFace> OpenFreeTypeFace(const std::string& path, std::string& error) {
  std::vector<FT_Byte> bytes;
  if (!ReadWholeFile(path, bytes, error)) return nullptr;

  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    error = "cannot start the font library";
    return nullptr;
  }
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0) {
    FT_Done_FreeType(library);
    error = "not a font file: " + path;
    return nullptr;
  }
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    error = "not a scalable font: " + path;
    return nullptr;
  }
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    error = "font has no Unicode character map: " + path;
    return nullptr;
  }
  error.clear();
  // The vector's heap buffer does not move when the vector itself is moved into the face.
  return std::make_unique<FreeTypeFontFace>(library, face, std::move(bytes));
}

void UseFreeTypeFonts() { SetFontFaceLoader(&OpenFreeTypeFace); }

}  // namespace arbook
