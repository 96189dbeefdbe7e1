#pragma once
// Picture encoding and decoding: PNG bytes to RGBA pixels and back, and bilinear scaling.
// Pixels are RGBA8 with row 0 at the bottom, like every texture of the engine.
//
// The work is done by the picture codec service (Service<PictureCodec>, engine/service.h), which
// a host installs in hosts/common (the libspng backend). Without one, decoding and encoding
// fail (empty results) and scaling returns an empty picture.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/color.h"
#include "platform/engine/service.h"
#include "platform/media/texture.h"

namespace arbook {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;  // width*height, row 0 at the bottom
  bool empty() const { return pixels.empty(); }
};

// Bytes of a PNG file to pixels; nullopt for anything that is not a complete, sane PNG.
std::optional<Picture> DecodePng(std::span<const std::uint8_t> bytes);

// Pixels to the bytes of a PNG file (8-bit RGBA); empty on failure or bad dimensions.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const Color32> pixels);
std::vector<std::uint8_t> EncodePng(const Texture2D& texture);

// Scales bilinearly to width x height (pixel centres aligned); empty for a bad size.
Picture ResizeBilinear(const Picture& source, int width, int height);

// A new RGBA32 texture holding the picture, already committed; null for an empty picture.
TexturePtr MakeTexture(const Picture& picture, const std::string& name);
// The same, taking the picture's pixels instead of copying them.
TexturePtr MakeTexture(Picture&& picture, const std::string& name);

// The picture codec service the functions above go through; an implementation must be safe to
// call from any thread.
class PictureCodec {
 public:
  static constexpr const char* kServiceName = "pictures";
  virtual ~PictureCodec() = default;
  virtual std::optional<Picture> DecodePng(std::span<const std::uint8_t> bytes) const = 0;
  virtual std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const Color32> pixels) const = 0;
  virtual Picture ResizeBilinear(const Picture& source, int width, int height) const = 0;
};

}  // namespace arbook
