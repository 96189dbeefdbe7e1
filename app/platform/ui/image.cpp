/*
 * Holds a picture's sprite, aspect and fill settings and works out the screen rectangle it covers.
 * A changed setting bumps the draw revision kept by Graphic, while taking over the sprite's size
 * also marks the layout dirty.
 */
#include "platform/ui/image.h"

#include <algorithm>

#include "platform/engine/object.h"

namespace arbook {

void Image::SetSprite(SpritePtr sprite) {
  if (settings_.sprite == sprite) return;
  settings_.sprite = std::move(sprite);
  SetVerticesDirty();
}

void Image::SetPreserveAspect(bool on) {
  if (settings_.preserveAspect == on) return;
  settings_.preserveAspect = on;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (settings_.fillAmount == amount) return;
  settings_.fillAmount = amount;
  SetVerticesDirty();
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  const SpritePtr& sprite = settings_.sprite;
  if (!rt || !sprite || sprite->width() <= 0) return;
  rt->SetSizeDelta({static_cast<float>(sprite->width()), static_cast<float>(sprite->height())});
  SetLayoutDirty();
}

Rect Image::drawRect() const {
  Rect r = screenRect();
  const SpritePtr& sprite = settings_.sprite;
  // An empty sprite or rectangle has no usable proportions, and the checks keep the divisions
  // below from meeting a zero.
  if (!settings_.preserveAspect || !sprite || sprite->width() <= 0 || sprite->height() <= 0 || r.width <= 0 ||
      r.height <= 0)
    return r;
  float aspect = static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
  // A rectangle wider than the sprite keeps its height: a square sprite in 200 by 100 is drawn 100
  // wide, 50 in from the left.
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
  img->settings_ = settings_;
  return true;
}

}  // namespace arbook
