#pragma once
// GlyphAtlas: the glyphs the UI draws, packed in rows into one single-channel texture on an
// OpenGL ES 3 context, each uploaded once and kept while its font lives. A frame first places
// all of its glyphs (Place), so that an atlas that fills up is emptied before any of the
// frame's places are handed out, never in the middle. Runs on the context's thread.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/ui/font.h"

namespace arbook::gles {

class GlyphAtlas {
 public:
  static constexpr int kSide = 2048;

  // Where a glyph lies in the atlas, in texels.
  struct Place {
    int x = 0, y = 0;
    bool ok = false;
  };

  // Begins a frame's placing; places given in an earlier frame may change.
  void BeginFrame();
  // The glyph's place, uploading it if it is new; not ok for a glyph larger than the atlas
  // or when even an emptied atlas cannot hold the frame's glyphs.
  Place Placed(const GlyphBitmap& glyph, const FontPtr& font);
  // True when Placed emptied the atlas during this frame: places given earlier in the
  // frame are stale and the frame's glyphs must be placed again.
  bool restarted() const { return restarted_; }
  unsigned texture() const { return texture_; }
  void Release();
  std::uint64_t uploads() const { return uploads_; }

 private:
  struct Entry {
    std::weak_ptr<Font> font;
    Place place;
  };
  bool Reserve(int w, int h, Place& out);
  void Clear();

  unsigned texture_ = 0;
  std::unordered_map<const GlyphBitmap*, Entry> entries_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool restarted_ = false, clearedThisFrame_ = false;
  std::uint64_t uploads_ = 0;
};

}  // namespace arbook::gles
