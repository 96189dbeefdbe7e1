#pragma once
// Image: shows a sprite (or a flat colour without one), tinted by the graphic's colour.
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace arbook {

class Image : public Graphic {
 public:
  // What a copy takes over (with the graphic's settings).
  struct Settings {
    SpritePtr sprite;
    bool preserveAspect = false;
    float fillAmount = 1;
    friend bool operator==(const Settings&, const Settings&) = default;
  };

  const char* Kind() const override { return "Image"; }
  const Settings& settings() const { return settings_; }

  const SpritePtr& sprite() const { return settings_.sprite; }
  void SetSprite(SpritePtr sprite);
  // Keep the sprite's proportions inside the rectangle when drawn.
  bool preserveAspect() const { return settings_.preserveAspect; }
  void SetPreserveAspect(bool on);
  // Share of the picture drawn, 0..1 (horizontal fill from the left).
  float fillAmount() const { return settings_.fillAmount; }
  void SetFillAmount(float amount);

  // Sizes the rectangle to the sprite's pixel size.
  void SetNativeSize();
  // Where the picture is drawn on screen: the rectangle, narrowed to the sprite's proportions
  // when preserveAspect is on.
  Rect drawRect() const;

  std::string pictureName() const override { return sprite() ? sprite()->name : std::string(); }
  bool CloneTo(Object& target) const override;

 private:
  Settings settings_;
};

}  // namespace arbook
