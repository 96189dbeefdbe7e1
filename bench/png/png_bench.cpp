// The app's picture codec against libpng on the demo's colouring pages (1024 x 1024): decoding
// PNG files libpng wrote, and encoding the decoded pictures. stb_image is not a peer here:
// Debian ships its headers only in a package the build does not otherwise need.
#include <png.h>

#include <cstdio>
#include <vector>

#include "hosts/common/host_platform.h"
#include "common/ratio.h"
#include "demo/coloring_pages.h"
#include "platform/backends/png/png_codec.h"
#include "platform/media/picture_codec.h"

namespace {

using arbook::Color32;

std::vector<std::uint8_t> LibpngEncode(const arbook::Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = p.width;
  image.height = p.height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, p.pixels.data(), 0, nullptr);
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, p.pixels.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

std::vector<Color32> LibpngDecode(const std::vector<std::uint8_t>& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<Color32> px(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return {};
  return px;
}

}  // namespace

int main() {
  arbook::InstallLibraryBackends();
  std::vector<arbook::Picture> pages;
  std::vector<std::vector<std::uint8_t>> files;
  for (int i = 0; i < 6; ++i) {
    pages.push_back(arbook::demo::DrawColoringPage(i, 1024));
    files.push_back(LibpngEncode(pages.back()));
  }
  const auto times = bench::MedianSecondsInTurns(
      9, {{[] {}, [&] { for (auto& f : files) (void)arbook::DecodePng(f); }},
          {[] {}, [&] { for (auto& f : files) (void)LibpngDecode(f); }},
          {[] {}, [&] { for (auto& p : pages) (void)arbook::EncodePng(p.width, p.height, p.pixels); }},
          {[] {}, [&] { for (auto& p : pages) (void)LibpngEncode(p); }}});
  bench::PrintPair("decode 6 pages", times[0], "libpng", times[1]);
  bench::PrintPair("encode 6 pages", times[2], "libpng default", times[3]);
  // Decoding runs when a picture or thumbnail is opened, not on a hot path; the goal only
  // guards against a slower library creeping in.
  bool ok = bench::Ratio("png_decode_vs_libpng", times[0] / times[1], "<=", 2.0);
  ok &= bench::Ratio("png_encode_vs_libpng", times[2] / times[3], "<=", 0.5);
  return ok ? 0 : 1;
}
