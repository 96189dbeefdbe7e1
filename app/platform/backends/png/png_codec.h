#pragma once
// Picture codec backend: PNG with libspng, bilinear scaling in plain C++.
// Implements the picture codec service (PictureCodec, media/picture_codec.h):
//   - DecodePng: any PNG (palette, grey, 16-bit, interlaced, transparency) to RGBA8, rows
//     turned so that row 0 is the bottom one; size limited to what a texture can hold.
//   - EncodePng: RGBA8 (row 0 at the bottom) to an 8-bit RGBA PNG, deflated in parallel
//     (deflate_png_writer.h); Encode() below is the libspng writer, kept for comparisons.
//   - ResizeBilinear: pixel-centre aligned bilinear scaling of RGBA8 pictures.
// Hosts install it through hosts/common; the free functions serve tools and tests directly.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/media/picture_codec.h"

namespace arbook::png {

class PngPictureCodec final : public PictureCodec {
 public:
  std::optional<Picture> DecodePng(std::span<const std::uint8_t> bytes) const override;
  std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const Color32> pixels) const override;
  Picture ResizeBilinear(const Picture& source, int width, int height) const override;
};

std::optional<Picture> Decode(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> Encode(int width, int height, std::span<const Color32> pixels);
Picture Resize(const Picture& source, int width, int height);

}  // namespace arbook::png
