/*
 * Builds a shared sprite over a texture, taking a default name before the texture pointer is
 * moved.
 */
#include "platform/ui/sprite.h"

namespace arbook {

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, std::string name) {
  if (!texture) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->name = name.empty() ? texture->name : std::move(name);
  s->texture = std::move(texture);
  return s;
}

}  // namespace arbook
