// arbook-shrink IN.png OUT.png WIDTH: the picture IN shrunk by area averaging to WIDTH pixels
// wide (the height keeps the aspect ratio), written to OUT in one piece. Used to make the
// README's small screenshots from the tour's full-size pictures.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/backends/png/png_codec.h"
#include "platform/engine/atomic_file.h"
#include "shrink/area_shrink.h"

int main(int argc, char** argv) {
  int width = 0;
  if (argc != 4 || std::from_chars(argv[3], argv[3] + std::strlen(argv[3]), width).ec != std::errc() ||
      width <= 0) {
    std::fprintf(stderr, "usage: arbook-shrink IN.png OUT.png WIDTH\n");
    return 2;
  }
  std::string bytes;
  if (!arbook::ReadWholeFile(argv[1], bytes)) {
    std::fprintf(stderr, "arbook-shrink: cannot read %s\n", argv[1]);
    return 1;
  }
  const auto picture = arbook::png::Decode(
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  if (!picture) {
    std::fprintf(stderr, "arbook-shrink: %s is not a PNG picture\n", argv[1]);
    return 1;
  }
  const arbook::Picture small =
      arbook::shrink::ShrinkByArea(*picture, width, arbook::shrink::HeightForWidth(*picture, width));
  if (small.empty()) {
    std::fprintf(stderr, "arbook-shrink: %s is %dx%d, which cannot shrink to %d wide\n", argv[1], picture->width,
                 picture->height, width);
    return 1;
  }
  const auto png = arbook::png::Encode(small.width, small.height, small.pixels);
  if (png.empty() ||
      !arbook::WriteFileAtomically(argv[2], {reinterpret_cast<const char*>(png.data()), png.size()})) {
    std::fprintf(stderr, "arbook-shrink: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s: %dx%d, %zu bytes\n", argv[2], small.width, small.height, png.size());
  return 0;
}
