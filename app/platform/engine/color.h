#pragma once
// Colour values shared by the engine and the app: float colours (channels 0..1) and 8-bit RGBA.
#include <algorithm>
#include <cstdint>

namespace arbook {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Color32&, const Color32&) = default;
};

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Color&, const Color&) = default;

  static Color From32(Color32 c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
  }
  // Clamp each channel to 0..1, scale by 255 and truncate.
  Color32 To32() const {
    auto ch = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return {ch(r), ch(g), ch(b), ch(a)};
  }
};

}  // namespace arbook
