#include "coloring/drawing_files.h"

#include <cstdio>
#include <string>
#include <vector>

#include <filesystem>
#include <future>

#include "platform/engine/atomic_file.h"
#include "platform/media/picture_header.h"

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

ErrorOr<Picture> ReadPng(const std::string& path) {
  auto fail = [](std::string text) { return Error(std::move(text)); };
  ErrorOr<RegularFile> opened = RegularFile::Open(path);
  if (!opened) return opened.error();
  const RegularFile& file = *opened;
  // The signature and the header chunk with the size: huge pictures are refused before any
  // of the file is read or any pixel memory taken.
  std::string head;
  if (!file.ReadAt(0, 64, head)) return fail("unreadable");
  const std::optional<picture_header::Header> h =
      picture_header::Parse({reinterpret_cast<const std::uint8_t*>(head.data()), head.size()});
  if (!h || h->format != picture_header::Format::png) return fail("not a PNG picture");
  if (h->width == 0 || h->height == 0 || h->width > static_cast<std::uint64_t>(kMaxSide) ||
      h->height > static_cast<std::uint64_t>(kMaxSide))
    return fail("a picture of " + std::to_string(h->width) + " x " + std::to_string(h->height) + " pixels, larger than " +
                std::to_string(kMaxSide) + " a side");
  // Even stored without compression (8-bit RGBA, as drawings are written), a picture of that
  // size takes no more than its rows, the stored blocks' headers and some chunks beside.
  const std::size_t raw = static_cast<std::size_t>(h->height) * (static_cast<std::size_t>(h->width) * 4 + 1);
  const std::size_t maxBytes = raw + raw / 64 + (1 << 20);
  ErrorOr<std::string> read = file.ReadAll(maxBytes);
  if (!read) return fail(read.error().message());
  const std::string& bytes = *read;
  std::optional<Picture> picture =
      DecodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (!picture || picture->empty()) return fail("damaged (the PNG does not decode)");
  return std::move(*picture);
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
