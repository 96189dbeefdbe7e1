#include "platform/backends/gles/gles_texture_cache.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace arbook::gles {

namespace {

// x / 255 rounded, for x up to 255 * 255: the CPU renderer's rounding.
inline std::uint32_t Div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

}  // namespace

unsigned TextureCache::Bind(const TexturePtr& texture, bool* opaque) {
  Entry& e = entries_[texture.get()];
  const bool same = e.name && e.texture.lock() == texture;
  glActiveTexture(GL_TEXTURE0);
  if (same && e.revision == texture->revision()) {
    glBindTexture(GL_TEXTURE_2D, e.name);
    if (opaque) *opaque = e.opaque;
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
  e.opaque = std::all_of(pixels.begin(), pixels.end(), [](Color32 c) { return c.a == 255; });
  // Premultiplied once here, so that bilinear taps of clear texels lend no colour.
  if (!e.opaque) {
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
  if (!fresh && same && e.width == texture->width() && e.height == texture->height())
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, e.width, e.height, GL_RGBA, GL_UNSIGNED_BYTE, data);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
  if (scratch_.size() > (1u << 20)) std::vector<Color32>().swap(scratch_);
  e.texture = texture;
  e.revision = texture->revision();
  e.width = texture->width();
  e.height = texture->height();
  ++uploads_;
  if (opaque) *opaque = e.opaque;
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

void TextureCache::Release() {
  for (auto& [_, e] : entries_)
    if (e.name) glDeleteTextures(1, &e.name);
  entries_.clear();
}

}  // namespace arbook::gles
