#include "platform/ui/image.h"

#include <algorithm>

#include "platform/engine/object.h"

namespace arbook {

void Image::SetSprite(SpritePtr sprite) {
  if (sprite_ == sprite) return;
  sprite_ = std::move(sprite);
  SetVerticesDirty();
}

void Image::SetPreserveAspect(bool on) {
  if (preserveAspect_ == on) return;
  preserveAspect_ = on;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (fillAmount_ == amount) return;
  fillAmount_ = amount;
  SetVerticesDirty();
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite_ || sprite_->width() <= 0) return;
  rt->SetSizeDelta({static_cast<float>(sprite_->width()), static_cast<float>(sprite_->height())});
  SetLayoutDirty();
}

Rect Image::drawRect() const {
  Rect r = screenRect();
  if (!preserveAspect_ || !sprite_ || sprite_->width() <= 0 || sprite_->height() <= 0 || r.width <= 0 ||
      r.height <= 0)
    return r;
  float aspect = static_cast<float>(sprite_->width()) / static_cast<float>(sprite_->height());
  if (r.width / r.height > aspect) {
    float w = r.height * aspect;
    return {r.x + (r.width - w) / 2, r.y, w, r.height};
  }
  float h = r.width / aspect;
  return {r.x, r.y + (r.height - h) / 2, r.width, h};
}

bool Image::CloneTo(Object& target) const {
  auto* img = target.AddComponent<Image>();
  CopyGraphicTo(*img);
  img->sprite_ = sprite_;
  img->preserveAspect_ = preserveAspect_;
  img->fillAmount_ = fillAmount_;
  return true;
}

}  // namespace arbook
