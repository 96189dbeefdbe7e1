/*
 * Changes the texture and UV rectangle of a graphic, dirtying its vertices only on a real change,
 * and copies both to another object with the graphic's settings.
 */
#include "platform/ui/raw_image.h"

#include "platform/engine/object.h"

namespace arbook {

void RawImage::SetTexture(TexturePtr texture) {
  if (settings_.texture == texture) return;
  settings_.texture = std::move(texture);
  SetVerticesDirty();
}

void RawImage::SetUvRect(const Rect& uv) {
  if (settings_.uvRect == uv) return;
  settings_.uvRect = uv;
  SetVerticesDirty();
}

bool RawImage::CloneTo(Object& target) const {
  auto* img = target.AddComponent<RawImage>();
  CopyGraphicTo(*img);
  img->settings_ = settings_;
  return true;
}

}  // namespace arbook
