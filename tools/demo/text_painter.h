#pragma once
// Text rasterised with FreeType into an alpha mask, for the page names in the demo videos and
// the titles on covers. One painter per thread: FreeType faces are not shared.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace arbook::demo {

struct TextMask {
  int width = 0, height = 0;
  std::vector<std::uint8_t> alpha;  // rows top-down
};

class TextPainter {
 public:
  // Null when the font cannot be loaded.
  static std::unique_ptr<TextPainter> Load(const std::string& fontPath);
  ~TextPainter();

  // The text (UTF-8, one line) at pixelHeight, cropped to the line's ascent and descent.
  TextMask Render(const std::string& text, int pixelHeight);

 private:
  TextPainter() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The bold sans font the demo uses; empty when none is installed.
std::string DefaultFontPath();

}  // namespace arbook::demo
