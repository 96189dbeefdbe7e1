#pragma once
// RawImage: shows a texture as it is (a picture, a render texture), through a UV rectangle.
#include "platform/ui/graphic.h"
#include "platform/media/texture.h"

namespace arbook {

class RawImage : public Graphic {
 public:
  // What a copy takes over (with the graphic's settings).
  struct Settings {
    TexturePtr texture;
    Rect uvRect{0, 0, 1, 1};
    friend bool operator==(const Settings&, const Settings&) = default;
  };

  const char* Kind() const override { return "RawImage"; }
  const Settings& settings() const { return settings_; }

  const TexturePtr& texture() const { return settings_.texture; }
  void SetTexture(TexturePtr texture);
  // The part of the texture drawn, in 0..1 texture coordinates.
  const Rect& uvRect() const { return settings_.uvRect; }
  void SetUvRect(const Rect& uv);

  std::string pictureName() const override { return texture() ? texture()->name : std::string(); }
  bool CloneTo(Object& target) const override;

 private:
  Settings settings_;
};

}  // namespace arbook
