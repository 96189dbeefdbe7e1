#include "platform/backends/png/deflate_png_writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace arbook::png {

namespace {

constexpr std::uint64_t kMaxPixels = 16384ull * 16384ull;

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Length, type, data and the CRC over type and data.
void Chunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data, std::size_t size) {
  Put32(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  Put32(out, static_cast<std::uint32_t>(libdeflate_crc32(0, out.data() + start, size + 4)));
}

}  // namespace

std::vector<std::uint8_t> EncodeWithDeflate(int width, int height, std::span<const Color32> pixels, int level) {
  if (width <= 0 || height <= 0 || static_cast<std::uint64_t>(width) * height > kMaxPixels ||
      pixels.size() != static_cast<std::size_t>(width) * height) {
    return {};
  }
  // Filtered rows, top row first as PNG stores them: a filter byte, then each byte minus the
  // byte four places to its left.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> raw((rowBytes + 1) * height);
  const auto* in = reinterpret_cast<const std::uint8_t*>(pixels.data());
  for (int r = 0; r < height; ++r) {
    const std::uint8_t* src = in + static_cast<std::size_t>(height - 1 - r) * rowBytes;
    std::uint8_t* dst = raw.data() + static_cast<std::size_t>(r) * (rowBytes + 1);
    dst[0] = 1;
    std::memcpy(dst + 1, src, 4);
    for (std::size_t i = 4; i < rowBytes; ++i) dst[1 + i] = static_cast<std::uint8_t>(src[i] - src[i - 4]);
  }

  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(level));
  if (!compressor) return {};
  std::vector<std::uint8_t> idat(libdeflate_zlib_compress_bound(compressor.get(), raw.size()));
  const std::size_t packed = libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), idat.data(), idat.size());
  if (packed == 0) return {};

  std::vector<std::uint8_t> out;
  out.reserve(packed + 64);
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  out.insert(out.end(), kSignature, kSignature + 8);
  std::vector<std::uint8_t> ihdr;
  Put32(ihdr, static_cast<std::uint32_t>(width));
  Put32(ihdr, static_cast<std::uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filters, no interlace
  Chunk(out, "IHDR", ihdr.data(), ihdr.size());
  // One IDAT chunk holds at most 2^31 - 1 bytes; split larger streams.
  constexpr std::size_t kMaxChunk = 1u << 30;
  for (std::size_t at = 0; at < packed; at += kMaxChunk)
    Chunk(out, "IDAT", idat.data() + at, std::min(kMaxChunk, packed - at));
  Chunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace arbook::png
