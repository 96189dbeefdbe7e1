#include "platform/ui/raw_image.h"

#include "platform/engine/object.h"

namespace arbook {

void RawImage::SetTexture(TexturePtr texture) {
  if (texture_ == texture) return;
  texture_ = std::move(texture);
  SetVerticesDirty();
}

void RawImage::SetUvRect(const Rect& uv) {
  if (uvRect_ == uv) return;
  uvRect_ = uv;
  SetVerticesDirty();
}

bool RawImage::CloneTo(Object& target) const {
  auto* img = target.AddComponent<RawImage>();
  CopyGraphicTo(*img);
  img->texture_ = texture_;
  img->uvRect_ = uvRect_;
  return true;
}

}  // namespace arbook
