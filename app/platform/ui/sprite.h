#pragma once
// Sprite: a named picture an Image shows, over a texture.
#include <memory>
#include <string>

#include "platform/media/texture.h"

namespace arbook {

struct Sprite {
  std::string name;
  TexturePtr texture;

  // Null without a texture; the name defaults to the texture's.
  static std::shared_ptr<Sprite> Create(TexturePtr texture, std::string name = {});
  int width() const { return texture ? texture->width() : 0; }
  int height() const { return texture ? texture->height() : 0; }
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace arbook
