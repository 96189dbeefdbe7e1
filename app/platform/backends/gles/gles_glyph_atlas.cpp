/*
 * Packs glyph coverage into one texture, left to right in rows, and remembers each place by the
 * glyph's address. Placed looks a glyph up, or else reserves room and uploads it; when there is no
 * room it empties the whole atlas, at most once between calls of BeginFrame. After such a restart
 * the caller places the frame's glyphs again without calling BeginFrame, or that limit is lost.
 */
#include "platform/backends/gles/gles_glyph_atlas.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

namespace arbook::gles {

namespace {
// Clear texels between glyphs, so that a tap at a glyph's edge never reads its neighbour.
constexpr int kGap = 1;
}  // namespace

void GlyphAtlas::BeginFrame() {
  restarted_ = false;
  clearedThisFrame_ = false;
}

void GlyphAtlas::Clear() {
  entries_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
}

// A new row starts below the tallest glyph of the last one. With the row at x 2040, a glyph 10
// wide needs 2051 texels, so it goes to x 0 of the next row.
bool GlyphAtlas::Reserve(int w, int h, Place& out) {
  if (w + kGap > kSide || h + kGap > kSide) return false;
  if (shelfX_ + w + kGap > kSide) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + kGap > kSide) return false;
  out = {shelfX_, shelfY_, true};
  shelfX_ += w + kGap;
  shelfHeight_ = std::max(shelfHeight_, h + kGap);
  return true;
}

GlyphAtlas::Place GlyphAtlas::Placed(const GlyphBitmap& glyph, const FontPtr& font) {
  auto it = entries_.find(&glyph);
  // The address alone could belong to a new glyph after a font was freed, so the font must match
  // too.
  if (it != entries_.end() && it->second.font.lock() == font) return it->second.place;
  if (!texture_) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const std::vector<std::uint8_t> empty(static_cast<std::size_t>(kSide) * kSide, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSide, kSide, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
  }
  Place place;
  if (!Reserve(glyph.width, glyph.height, place)) {
    // Full: start again, once a frame; what was placed before in this frame is placed anew.
    if (clearedThisFrame_) return {};
    Clear();
    clearedThisFrame_ = restarted_ = true;
    if (!Reserve(glyph.width, glyph.height, place)) return {};
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexSubImage2D(GL_TEXTURE_2D, 0, place.x, place.y, glyph.width, glyph.height, GL_RED, GL_UNSIGNED_BYTE,
                  glyph.coverage.data());
  ++uploads_;
  entries_[&glyph] = {font, place};
  return place;
}

void GlyphAtlas::Release() {
  if (texture_) glDeleteTextures(1, &texture_);
  texture_ = 0;
  Clear();
}

}  // namespace arbook::gles
