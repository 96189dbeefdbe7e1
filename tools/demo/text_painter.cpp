/*
 * Turns a UTF-8 line into one alpha mask: the text is decoded to code points, the glyphs are
 * measured to size the mask, then each is rendered and merged into it. Load must succeed first,
 * since Render relies on an open face. Each Render call sets the face's size and overwrites its
 * single glyph slot.
 */
#include "demo/text_painter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>

namespace arbook::demo {

struct TextPainter::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face belongs to the library, so it goes first. The null checks cover a Load that failed
  // halfway.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

std::vector<char32_t> DecodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Stray continuation bytes, invalid lead bytes and sequences cut off by the end of the string
    // are skipped one byte at a time.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte: for C3 A9, C3 & 1F gives 3, and the loop
    // makes (3 << 6) | 29 = E9 in hex.
    char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace

std::unique_ptr<TextPainter> TextPainter::Load(const std::string& fontPath) {
  std::unique_ptr<TextPainter> painter(new TextPainter());
  painter->impl_ = std::make_unique<Impl>();
  if (FT_Init_FreeType(&painter->impl_->library) != 0) return nullptr;
  if (FT_New_Face(painter->impl_->library, fontPath.c_str(), 0, &painter->impl_->face) != 0) return nullptr;
  return painter;
}

TextPainter::~TextPainter() = default;

TextMask TextPainter::Render(const std::string& text, int pixelHeight) {
  TextMask mask;
  FT_Face face = impl_->face;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) return mask;
  // FreeType metrics are in 1/64 pixel, hence the shift by 6. The descender is negative below the
  // baseline, so it is negated.
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  const int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
  const auto codepoints = DecodeUtf8(text);

  // First pass measures, second draws.
  int width = 0;
  for (char32_t cp : codepoints) {
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) == 0) width += static_cast<int>(face->glyph->advance.x >> 6);
  }
  // The 2 extra pixels are a margin of one on each side, matching pen's start at 1.
  mask.width = std::max(1, width + 2);
  mask.height = ascent + descent;
  mask.alpha.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
  int pen = 1;
  for (char32_t cp : codepoints) {
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row) {
      const int y = ascent - g->bitmap_top + static_cast<int>(row);
      if (y < 0 || y >= mask.height) continue;
      for (unsigned col = 0; col < bm.width; ++col) {
        const int x = pen + g->bitmap_left + static_cast<int>(col);
        if (x < 0 || x >= mask.width) continue;
        std::uint8_t& dst = mask.alpha[static_cast<std::size_t>(y) * mask.width + x];
        // Taking the maximum keeps the earlier glyph's pixels where two neighbouring bitmaps
        // overlap.
        dst = std::max(dst, bm.buffer[row * static_cast<unsigned>(bm.pitch) + col]);
      }
    }
    pen += static_cast<int>(g->advance.x >> 6);
  }
  return mask;
}

std::string DefaultFontPath() {
  for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
    if (std::filesystem::exists(p)) return p;
  }
  return {};
}

}  // namespace arbook::demo
