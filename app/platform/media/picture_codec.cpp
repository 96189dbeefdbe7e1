/*
 * Forwards PNG and scaling work to the installed codec and turns pictures into textures. The codec
 * is looked up on each call with Get, not Current, so a missing one yields an empty result instead
 * of stopping the process. Both MakeTexture overloads return null when there are no pixels or no
 * texture could be made.
 */
#include "platform/media/picture_codec.h"

namespace arbook {

std::optional<Picture> DecodePng(std::span<const std::uint8_t> bytes) {
  const PictureCodec* codec = Service<PictureCodec>::Get();
  if (!codec) return std::nullopt;
  return codec->DecodePng(bytes);
}

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const Color32> pixels) {
  const PictureCodec* codec = Service<PictureCodec>::Get();
  if (!codec) return {};
  return codec->EncodePng(width, height, pixels);
}

std::vector<std::uint8_t> EncodePng(const Texture2D& texture) {
  return EncodePng(texture.width(), texture.height(), texture.GetPixels32());
}

Picture ResizeBilinear(const Picture& source, int width, int height) {
  const PictureCodec* codec = Service<PictureCodec>::Get();
  if (!codec) return {};
  return codec->ResizeBilinear(source, width, height);
}

TexturePtr MakeTexture(const Picture& picture, const std::string& name) {
  if (picture.empty()) return nullptr;
  auto texture = Texture2D::Create(picture.width, picture.height, TextureFormat::RGBA32);
  if (!texture) return nullptr;
  texture->name = name;
  texture->SetPixels32(picture.pixels);
  // Must follow SetPixels32, since callers are promised a committed texture.
  texture->Apply();
  return texture;
}

TexturePtr MakeTexture(Picture&& picture, const std::string& name) {
  if (picture.empty()) return nullptr;
  // Needs no SetPixels32 or Apply here, as the texture is created from the pixels themselves.
  auto texture = Texture2D::Adopt(picture.width, picture.height, picture.pixels);
  if (!texture) return nullptr;
  texture->name = name;
  return texture;
}

}  // namespace arbook
