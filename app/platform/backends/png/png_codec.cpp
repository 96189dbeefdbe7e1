/*
 * Turns PNG bytes into pictures with the bottom row first, and back. Decode checks the header's
 * dimensions before it sizes the pixel buffer, then goes row by row or through a whole-image copy.
 * Encode feeds rows to libspng, but EncodePng does not use it: that method goes to the separate
 * deflate writer. Errors reported by libspng come back as an empty optional or an empty vector.
 */
#include "platform/backends/png/png_codec.h"

#include "platform/backends/png/deflate_png_writer.h"

#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace arbook::png {

namespace {

// The same bound as Texture2D::Create, so that whatever decodes also becomes a texture.
constexpr std::uint32_t kMaxSide = 16384;
// At four bytes a pixel this allows 1 GiB of decoded picture.
constexpr std::uint64_t kMaxPixels = 16384ull * 16384ull;
constexpr std::size_t kMaxChunkBytes = 64u << 20;

struct CtxDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxDeleter>;

// Decode and Encode cast Color32 arrays to bytes and step through them four bytes a pixel, which
// padding would break.
static_assert(sizeof(Color32) == 4, "pixels are packed RGBA8");

}  // namespace

std::optional<Picture> Decode(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  Ctx ctx(spng_ctx_new(0));
  if (!ctx) return std::nullopt;
  spng_set_image_limits(ctx.get(), kMaxSide, kMaxSide);
  // The first limit is for a single chunk, the second for the chunk data libspng keeps in memory.
  spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkBytes);
  if (spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) != 0) return std::nullopt;

  spng_ihdr ihdr{};
  if (spng_get_ihdr(ctx.get(), &ihdr) != 0) return std::nullopt;
  if (ihdr.width == 0 || ihdr.height == 0 ||
      static_cast<std::uint64_t>(ihdr.width) * ihdr.height > kMaxPixels) {
    return std::nullopt;
  }
  std::size_t size = 0;
  if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) != 0) return std::nullopt;
  const std::size_t rowBytes = static_cast<std::size_t>(ihdr.width) * 4;
  // Rows are placed by multiples of rowBytes, so libspng's size has to agree: a 3 x 2 picture must
  // come to 12 * 2 = 24 bytes.
  if (size != rowBytes * ihdr.height) return std::nullopt;

  Picture picture;
  picture.width = static_cast<int>(ihdr.width);
  picture.height = static_cast<int>(ihdr.height);
  picture.pixels.resize(static_cast<std::size_t>(ihdr.width) * ihdr.height);
  auto* out = reinterpret_cast<std::uint8_t*>(picture.pixels.data());
  // Pictures keep their bottom row first. A plain file is decoded row by row straight into its
  // place; an interlaced one arrives in passes, so it is decoded whole and then turned over.
  if (ihdr.interlace_method == 0) {
    // With the progressive flag and no output buffer this only prepares decoding; the pixels come
    // from spng_decode_row. The TRNS flag turns a transparency chunk into alpha.
    if (spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0)
      return std::nullopt;
    for (std::uint32_t row = 0; row < ihdr.height; ++row) {
      // With a height of 3, PNG rows 0, 1 and 2 land in picture rows 2, 1 and 0.
      const int rc = spng_decode_row(ctx.get(), out + static_cast<std::size_t>(ihdr.height - 1 - row) * rowBytes, rowBytes);
      // libspng returns SPNG_EOI along with the last row, so there it means success; on an earlier
      // row it counts as a failure.
      if (rc != 0 && !(rc == SPNG_EOI && row + 1 == ihdr.height)) return std::nullopt;
    }
    return picture;
  }
  std::vector<std::uint8_t> topDown(size);
  if (spng_decode_image(ctx.get(), topDown.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) {
    return std::nullopt;
  }
  for (std::uint32_t row = 0; row < ihdr.height; ++row) {
    std::memcpy(out + static_cast<std::size_t>(ihdr.height - 1 - row) * rowBytes,
                topDown.data() + static_cast<std::size_t>(row) * rowBytes, rowBytes);
  }
  return picture;
}

std::vector<std::uint8_t> Encode(int width, int height, std::span<const Color32> pixels) {
  if (width <= 0 || height <= 0 || static_cast<std::uint64_t>(width) * height > kMaxPixels ||
      pixels.size() != static_cast<std::size_t>(width) * height) {
    return {};
  }
  Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return {};
  // Makes libspng collect the file in a buffer of its own, which is fetched after the last row.
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(width);
  ihdr.height = static_cast<std::uint32_t>(height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if (spng_set_ihdr(ctx.get(), &ihdr) != 0) return {};
  // No pixels are passed yet: this starts row-by-row encoding, and the finalize flag has the last
  // row also complete the file.
  if (spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE) != 0) {
    return {};
  }
  // PNG rows run from the top, ours from the bottom.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  const auto* in = reinterpret_cast<const std::uint8_t*>(pixels.data());
  for (int row = height - 1; row >= 0; --row) {
    const int r = spng_encode_row(ctx.get(), in + static_cast<std::size_t>(row) * rowBytes, rowBytes);
    if (r == SPNG_EOI) break;
    if (r != 0) return {};
  }
  std::size_t len = 0;
  int error = 0;
  // The buffer now belongs to the caller and outlives the context, so it has to be released with
  // free on both paths.
  void* buffer = spng_get_png_buffer(ctx.get(), &len, &error);
  if (!buffer || error != 0) {
    std::free(buffer);
    return {};
  }
  std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + len);
  std::free(buffer);
  return out;
}

std::optional<Picture> PngPictureCodec::DecodePng(std::span<const std::uint8_t> bytes) const { return Decode(bytes); }

std::vector<std::uint8_t> PngPictureCodec::EncodePng(int width, int height, std::span<const Color32> pixels) const {
  // The parallel deflate writer, which the save benchmark chose: drawings are written when a
  // picture is left, and that must not hold up the screen.
  return EncodeWithDeflate(width, height, pixels);
}

Picture PngPictureCodec::ResizeBilinear(const Picture& source, int width, int height) const {
  return Resize(source, width, height);
}

}  // namespace arbook::png
