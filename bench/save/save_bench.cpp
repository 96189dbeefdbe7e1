// Saving a drawing when its picture is left: a demo colouring page drawn at 2048 x 2048,
// reduced to black and white and coloured area by area, goes through the app's save step
// (colour scan, full PNG, 256 x 256 thumbnail, both written through a temporary file) and,
// as the peer, through libpng's default writer (the full PNG only, also written to a file).
// Before timing, both files are read back by libpng and compared with the picture bit for bit.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/common/host_platform.h"
#include "coloring/drawable_texture_container.h"
#include "coloring/drawing_files.h"
#include "common/ratio.h"
#include "demo/coloring_pages.h"
#include "platform/backends/png/png_codec.h"

namespace {

namespace fs = std::filesystem;
using arbook::Color32;

std::vector<Color32> ColouredPage(int size) {
  arbook::Picture page = arbook::demo::DrawColoringPage(4, size);
  auto made = arbook::DrawableTextureContainer::Create(arbook::PictureSource{page.width, page.height, page.pixels}, 0.8f);
  arbook::DrawableTextureContainer& c = *made.container;
  const Color32 paints[] = {{236, 96, 90, 255}, {120, 192, 238, 255}, {116, 194, 108, 255}, {255, 212, 90, 255}};
  int n = 0;
  for (int y = size / 16; y < size; y += size / 8)
    for (int x = size / 16; x < size; x += size / 8)
      if (c.GetPrevColor(x, y) == arbook::DrawableTextureContainer::WHITE) c.PaintBucketTool(x, y, paints[n++ % 4]);
  return {c.getPixels().begin(), c.getPixels().end()};
}

// libpng's simplified writer at its defaults; rows top first, so the picture is turned.
bool LibpngWrite(const std::string& path, int w, int h, const std::vector<Color32>& bottomUp) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_RGBA;
  // A negative row stride tells libpng that the buffer holds the bottom row first.
  return png_image_write_to_file(&image, path.c_str(), 0, bottomUp.data(), -w * 4, nullptr) != 0;
}

bool ReadsBackExactly(const std::string& path, int w, int h, const std::vector<Color32>& bottomUp) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  if (static_cast<int>(image.width) != w || static_cast<int>(image.height) != h) return false;
  std::vector<Color32> back(bottomUp.size());
  if (!png_image_finish_read(&image, nullptr, back.data(), -w * 4, nullptr)) return false;
  return back == bottomUp;
}

}  // namespace

int main() {
  arbook::InstallLibraryBackends();
  constexpr int kSize = 2048;
  const std::vector<Color32> page = ColouredPage(kSize);
  const fs::path dir = fs::temp_directory_path() / "arbook-bench-save";
  fs::create_directories(dir);
  const std::string ours = (dir / "drawing.png").string(), thumb = (dir / "thumb_drawing.png").string();
  const std::string peer = (dir / "libpng.png").string();

  auto save = [&] {
    return arbook::drawing_files::SaveDrawing(ours, thumb, kSize, kSize, page, 256, 256) ==
           arbook::drawing_files::Saved::Written;
  };
  if (!save() || !LibpngWrite(peer, kSize, kSize, page)) {
    std::printf("save: writing failed\n");
    return 1;
  }
  const bool exact = ReadsBackExactly(ours, kSize, kSize, page) && ReadsBackExactly(peer, kSize, kSize, page);
  std::printf("round trip bit for bit: %s\n", exact ? "yes" : "NO");

  const auto times = bench::MedianSecondsInTurns(
      7, {{[] {}, [&] { save(); }}, {[] {}, [&] { LibpngWrite(peer, kSize, kSize, page); }}});
  const double oursSize = static_cast<double>(fs::file_size(ours)), peerSize = static_cast<double>(fs::file_size(peer));
  bench::PrintPair("leave a coloured 2048x2048 picture", times[0], "libpng default (full PNG only)", times[1]);
  bench::PrintPair("full PNG size", oursSize, "libpng default", peerSize, "bytes");
  bool ok = exact;
  ok &= bench::Ratio("save2048_vs_libpng", times[0] / times[1], "<=", 0.25);
  ok &= bench::Ratio("save2048_size_vs_libpng", oursSize / peerSize, "<=", 1.2);
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
