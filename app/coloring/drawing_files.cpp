#include "coloring/drawing_files.h"

#include <cstdio>
#include <string>
#include <vector>

#include <filesystem>
#include <future>

#include "platform/engine/atomic_file.h"

namespace arbook::drawing_files {

bool IsSafePictureName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

std::string ExportFileName(const std::tm& local, std::string_view name) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%d%02d%02d-%02d%02d%02d-", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return std::string(stamp) + std::string(name) + ".png";
}

namespace {

std::uint32_t BigEndian32(const std::string& b, size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

}  // namespace

std::optional<Picture> ReadPng(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return std::nullopt;
  // The signature, then the header chunk with the size: refuse huge pictures before any
  // pixel memory is taken.
  static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  if (bytes.size() < 24 || bytes.compare(0, 8, std::string(kSignature, 8)) != 0 || bytes.compare(12, 4, "IHDR") != 0)
    return std::nullopt;
  const std::uint32_t w = BigEndian32(bytes, 16), h = BigEndian32(bytes, 20);
  if (w == 0 || h == 0 || w > static_cast<std::uint32_t>(kMaxSide) || h > static_cast<std::uint32_t>(kMaxSide))
    return std::nullopt;
  std::optional<Picture> picture =
      DecodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (!picture || picture->empty()) return std::nullopt;
  return picture;
}

bool WritePng(const std::string& path, int width, int height, std::span<const Color32> pixels) {
  std::vector<std::uint8_t> png = EncodePng(width, height, pixels);
  if (png.empty()) return false;
  return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

bool HoldsColour(std::span<const Color32> pixels) {
  // Reading the bytes is the same test as reading float colours (0 and 255 are exactly 0 and
  // 1), without a float copy of the whole picture.
  for (const Color32& p : pixels) {
    if (p.a != 255) return true;
    if (!((p.r == 255 && p.g == 255 && p.b == 255) || (p.r == 0 && p.g == 0 && p.b == 0))) return true;
  }
  return false;
}

Saved SaveDrawing(const std::string& drawingPath, const std::string& thumbPath, int width, int height,
                  std::span<const Color32> pixels, int thumbWidth, int thumbHeight) {
  std::error_code ec;
  if (!HoldsColour(pixels)) {
    std::filesystem::remove(drawingPath, ec);
    std::filesystem::remove(thumbPath, ec);
    return Saved::Removed;
  }
  // The thumbnail is scaled and encoded while the full picture is encoded; it is written only
  // once the full picture is on disk, so a failed save never leaves a thumbnail of it.
  auto thumbBytes = std::async(std::launch::async, [&] {
    Picture full{width, height, {pixels.begin(), pixels.end()}};
    Picture thumb = ResizeBilinear(full, thumbWidth, thumbHeight);
    return thumb.empty() ? std::vector<std::uint8_t>{} : EncodePng(thumb.width, thumb.height, thumb.pixels);
  });
  const bool fullWritten = WritePng(drawingPath, width, height, pixels);
  const std::vector<std::uint8_t> thumb = thumbBytes.get();
  if (!fullWritten) return Saved::Failed;
  if (thumb.empty() ||
      !WriteFileAtomically(thumbPath, std::string_view(reinterpret_cast<const char*>(thumb.data()), thumb.size())))
    return Saved::Failed;
  return Saved::Written;
}

}  // namespace arbook::drawing_files
