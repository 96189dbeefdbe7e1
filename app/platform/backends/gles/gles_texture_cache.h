#pragma once
// TextureCache: the UI's textures on one OpenGL ES 3 context, uploaded premultiplied (as the
// CPU renderer samples them) when first drawn and again only when their revision moves on
// (a page video's new picture, a coloured fill), and freed once their texture has died. Runs
// on the context's thread.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/media/texture.h"

namespace arbook::gles {

// What a texture's texels hold, worked out once at upload.
struct TextureFacts {
  bool opaque = false;  // every texel
  // The texels [x0, x1) x [y0, y1) that are not wholly clear hold all of its colour (empty
  // when every texel is clear).
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool clear() const { return x0 >= x1 || y0 >= y1; }
};

class TextureCache {
 public:
  // The GL texture holding `texture`'s picture now (bound to unit 0 on the way), and what
  // its texels hold.
  unsigned Bind(const TexturePtr& texture, TextureFacts* facts = nullptr);
  // Frees the GL textures of textures that have died.
  void Sweep();
  void Release();
  // Uploads made so far: it moves on exactly when a texture's picture changed on the GPU.
  std::uint64_t uploads() const { return uploads_; }

 private:
  struct Entry {
    std::weak_ptr<Texture2D> texture;
    std::uint64_t revision = 0;
    int width = 0, height = 0;
    unsigned name = 0;
    TextureFacts facts;
  };
  std::map<const Texture2D*, Entry> entries_;
  std::vector<Color32> scratch_;
  std::uint64_t uploads_ = 0;
};

}  // namespace arbook::gles
