#include "platform/backends/png/deflate_png_writer.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

namespace arbook::png {

namespace {

constexpr std::uint64_t kMaxPixels = 16384ull * 16384ull;
// Below this many filtered bytes one thread does it all: starting threads would cost more.
constexpr std::size_t kBytesPerPart = 1u << 20;
constexpr unsigned kMaxParts = 12;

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

// Rows first .. end - 1 of the PNG (top row first), each a filter byte and then every byte
// minus the byte four places to its left (Sub).
void FilterRows(const std::uint8_t* in, int height, std::size_t rowBytes, int first, int end, std::uint8_t* raw) {
  for (int r = first; r < end; ++r) {
    const std::uint8_t* src = in + static_cast<std::size_t>(height - 1 - r) * rowBytes;
    std::uint8_t* dst = raw + static_cast<std::size_t>(r) * (rowBytes + 1);
    dst[0] = 1;
    std::memcpy(dst + 1, src, 4);
    for (std::size_t i = 4; i < rowBytes; ++i) dst[1 + i] = static_cast<std::uint8_t>(src[i] - src[i - 4]);
  }
}

// One part of the deflate stream: a sync flush ends every part but the last, so the parts
// join into one stream (each starts on a byte boundary with an empty window, as pigz does).
bool DeflatePart(const std::uint8_t* data, std::size_t size, int level, bool last, std::vector<std::uint8_t>& out) {
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  out.resize(deflateBound(&zs, size) + 16);
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = static_cast<uInt>(size);
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH);
  const bool ok = last ? rc == Z_STREAM_END : (rc == Z_OK && zs.avail_in == 0);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return ok;
}

}  // namespace

std::vector<std::uint8_t> EncodeWithDeflate(int width, int height, std::span<const Color32> pixels, int level) {
  if (width <= 0 || height <= 0 || static_cast<std::uint64_t>(width) * height > kMaxPixels ||
      pixels.size() != static_cast<std::size_t>(width) * height) {
    return {};
  }
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  const std::size_t rawBytes = (rowBytes + 1) * height;
  std::vector<std::uint8_t> raw(rawBytes);
  const auto* in = reinterpret_cast<const std::uint8_t*>(pixels.data());

  // Parts of whole rows, filtered and compressed side by side.
  const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
  const unsigned parts =
      static_cast<unsigned>(std::clamp<std::size_t>(rawBytes / kBytesPerPart, 1, std::min({hw, kMaxParts, unsigned(height)})));
  std::vector<std::vector<std::uint8_t>> packed(parts);
  std::vector<char> ok(parts, 0);
  auto work = [&](unsigned p) {
    const int first = static_cast<int>(static_cast<std::uint64_t>(height) * p / parts);
    const int end = static_cast<int>(static_cast<std::uint64_t>(height) * (p + 1) / parts);
    FilterRows(in, height, rowBytes, first, end, raw.data());
    ok[p] = DeflatePart(raw.data() + first * (rowBytes + 1), static_cast<std::size_t>(end - first) * (rowBytes + 1),
                        level, p + 1 == parts, packed[p]);
  };
  if (parts == 1) {
    work(0);
  } else {
    std::vector<std::thread> threads;
    for (unsigned p = 1; p < parts; ++p) threads.emplace_back(work, p);
    work(0);
    for (auto& t : threads) t.join();
  }
  if (std::find(ok.begin(), ok.end(), 0) != ok.end()) return {};

  // The zlib wrapper: header, the joined parts, and the Adler-32 of all filtered bytes.
  std::vector<std::uint8_t> idat = {0x78, 0x01};
  for (const auto& part : packed) idat.insert(idat.end(), part.begin(), part.end());
  Put32(idat, libdeflate_adler32(1, raw.data(), raw.size()));

  std::vector<std::uint8_t> out;
  out.reserve(idat.size() + 64);
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  out.insert(out.end(), kSignature, kSignature + 8);
  std::vector<std::uint8_t> ihdr;
  Put32(ihdr, static_cast<std::uint32_t>(width));
  Put32(ihdr, static_cast<std::uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filters, no interlace
  Chunk(out, "IHDR", ihdr.data(), ihdr.size());
  // One IDAT chunk holds at most 2^31 - 1 bytes; larger streams are split.
  constexpr std::size_t kMaxChunk = 1u << 30;
  for (std::size_t at = 0; at < idat.size(); at += kMaxChunk)
    Chunk(out, "IDAT", idat.data() + at, std::min(kMaxChunk, idat.size() - at));
  Chunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace arbook::png
