/*
 * Keeps a GL copy of each UI texture, keyed by the texture's address. Bind returns the kept copy
 * while the revision stands, and otherwise measures the texels, premultiplies them if needed and
 * uploads. Each entry holds a weak reference, which tells a living texture from a new one at a
 * reused address and lets Sweep find the dead ones.
 */
#include "platform/backends/gles/gles_texture_cache.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace arbook::gles {

namespace {

// x / 255 rounded, for x up to 255 * 255: the CPU renderer's rounding.
inline std::uint32_t Div255(std::uint32_t x) {
  // Avoids a division: 200 at alpha 128 gives 25600, then 25728 with the 128 added, and (25728 +
  // 100) >> 8 = 100.
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// The box starts inside out (x0 = width, x1 = 0) so that the first coloured row sets it. Alphas 0,
// 9, 0, 9 give x0 = 1 and x1 = 4.
TextureFacts FactsOf(std::span<const Color32> pixels, int width, int height) {
  TextureFacts f;
  f.opaque = true;
  f.x0 = width;
  f.y0 = height;
  for (int y = 0; y < height; ++y) {
    const Color32* row = pixels.data() + static_cast<std::size_t>(y) * width;
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x) {
      if (row[x].a != 255) f.opaque = false;
      if (row[x].a == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) continue;
    f.x0 = std::min(f.x0, first);
    f.x1 = std::max(f.x1, last + 1);
    f.y0 = std::min(f.y0, y);
    f.y1 = y + 1;
  }
  // With no coloured texel the box is still inside out; resetting gives plain zeros and opaque =
  // false, also for an empty picture.
  if (f.clear()) f = TextureFacts{};
  return f;
}

}  // namespace

unsigned TextureCache::Bind(const TexturePtr& texture, TextureFacts* facts) {
  Entry& e = entries_[texture.get()];
  // The address alone is not proof: a new texture may sit where a dead one was, with an equal
  // revision.
  const bool same = e.name && e.texture.lock() == texture;
  glActiveTexture(GL_TEXTURE0);
  if (same && e.revision == texture->revision()) {
    glBindTexture(GL_TEXTURE_2D, e.name);
    if (facts) *facts = e.facts;
    return e.name;
  }
  const bool fresh = !e.name;
  if (fresh) glGenTextures(1, &e.name);
  glBindTexture(GL_TEXTURE_2D, e.name);
  if (fresh) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  const std::span<const Color32> pixels = texture->GetPixels32();
  const Color32* data = pixels.data();
  e.facts = FactsOf(pixels, texture->width(), texture->height());
  // Premultiplied once here, so that bilinear taps of clear texels lend no colour.
  if (!e.facts.opaque) {
    scratch_.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const Color32 c = pixels[i];
      auto pm = [&](std::uint8_t v) { return static_cast<std::uint8_t>(Div255(static_cast<std::uint32_t>(v) * c.a)); };
      scratch_[i] = {pm(c.r), pm(c.g), pm(c.b), c.a};
    }
    data = scratch_.data();
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Storage of the same size is refilled in place; a new size or another texture gets fresh
  // storage under the same GL name.
  if (!fresh && same && e.width == texture->width() && e.height == texture->height())
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, e.width, e.height, GL_RGBA, GL_UNSIGNED_BYTE, data);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
  // Swapping frees the memory, which clear() would not. It must follow the upload, as data may
  // point into scratch_.
  if (scratch_.size() > (1u << 20)) std::vector<Color32>().swap(scratch_);
  e.texture = texture;
  e.revision = texture->revision();
  e.width = texture->width();
  e.height = texture->height();
  ++uploads_;
  if (facts) *facts = e.facts;
  return e.name;
}

void TextureCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.texture.expired()) {
      if (it->second.name) glDeleteTextures(1, &it->second.name);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// uploads_ is left alone, so the count does not run backwards.
void TextureCache::Release() {
  for (auto& [_, e] : entries_)
    if (e.name) glDeleteTextures(1, &e.name);
  entries_.clear();
}

}  // namespace arbook::gles
