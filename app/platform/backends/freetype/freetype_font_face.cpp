#include "platform/backends/freetype/freetype_font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdint>
#include <fstream>
#include <vector>

namespace arbook {

namespace {

constexpr std::size_t kMaxFontFileBytes = 64u * 1024u * 1024u;

ErrorOr<std::vector<FT_Byte>> ReadFontFile(const std::string& path) {
  std::vector<FT_Byte> bytes;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error("cannot open font file " + path);
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size <= 0 || static_cast<std::size_t>(size) > kMaxFontFileBytes) return Error("font file is empty or too large: " + path);
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return Error("cannot read font file " + path);
  return bytes;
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

  bool RenderGlyph(char32_t codepoint, int size, GlyphBitmap& out) override {
    if (size < 1) return false;
    // The size is set for each picture, as the measures above keep no size in FreeType.
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size)) != 0) return false;
    FT_UInt glyph = FT_Get_Char_Index(face_, static_cast<FT_ULong>(codepoint));
    // Light hinting moves outlines only vertically, so the drawn glyphs keep the unhinted
    // advances the layout placed them by; embedded bitmaps are skipped for the same reason.
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO &&
        bitmap.width != 0 && bitmap.rows != 0)
      return false;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (int y = 0; y < out.height; ++y) {
      // A negative pitch means the rows are stored bottom up.
      std::ptrdiff_t pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
      std::ptrdiff_t stored = bitmap.pitch < 0 ? out.height - 1 - y : y;
      const unsigned char* row = bitmap.buffer + stored * pitch;
      std::uint8_t* dst = out.coverage.data() + static_cast<std::size_t>(y) * out.width;
      for (int x = 0; x < out.width; ++x) {
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
          dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else {
          dst[x] = static_cast<std::uint8_t>(row[x] * 255 / levels);
        }
      }
    }
    return true;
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

ErrorOr<std::unique_ptr<FontFace>> OpenFreeTypeFace(const std::string& path) {
  ErrorOr<std::vector<FT_Byte>> read = ReadFontFile(path);
  if (!read) return read.error();
  std::vector<FT_Byte> bytes = std::move(read).value();

  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return Error("cannot start the font library");
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0) {
    FT_Done_FreeType(library);
    return Error("not a font file: " + path);
  }
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return Error("not a scalable font: " + path);
  }
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return Error("font has no Unicode character map: " + path);
  }
  // The vector's heap buffer does not move when the vector itself is moved into the face.
  return std::unique_ptr<FontFace>(std::make_unique<FreeTypeFontFace>(library, face, std::move(bytes)));
}

}  // namespace arbook
