#pragma once
// RawImage: shows a texture as it is (a picture, a render texture), through a UV rectangle.
#include "platform/ui/graphic.h"
#include "platform/media/texture.h"

namespace arbook {

class RawImage : public Graphic {
 public:
  const char* Kind() const override { return "RawImage"; }

  const TexturePtr& texture() const { return texture_; }
  void SetTexture(TexturePtr texture);
  // The part of the texture drawn, in 0..1 texture coordinates.
  const Rect& uvRect() const { return uvRect_; }
  void SetUvRect(const Rect& uv);

  std::string pictureName() const override { return texture_ ? texture_->name : std::string(); }
  bool CloneTo(Object& target) const override;

 private:
  TexturePtr texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace arbook
