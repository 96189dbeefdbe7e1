#pragma once
// Image: shows a sprite (or a flat colour without one), tinted by the graphic's colour.
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace arbook {

class Image : public Graphic {
 public:
  const char* Kind() const override { return "Image"; }

  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite);
  // Keep the sprite's proportions inside the rectangle when drawn.
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on);
  // Share of the picture drawn, 0..1 (horizontal fill from the left).
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  // Sizes the rectangle to the sprite's pixel size.
  void SetNativeSize();
  // Where the picture is drawn on screen: the rectangle, narrowed to the sprite's proportions
  // when preserveAspect is on.
  Rect drawRect() const;

  std::string pictureName() const override { return sprite_ ? sprite_->name : std::string(); }
  bool CloneTo(Object& target) const override;

 private:
  SpritePtr sprite_;
  bool preserveAspect_ = false;
  float fillAmount_ = 1;
};

}  // namespace arbook
