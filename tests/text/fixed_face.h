#pragma once
// A font face with round proportions, so layout expectations can be worked out by hand:
// narrow characters advance size / 2, wide (CJK) ones size; ascent size, descent size / 4,
// line height 1.25 x size.
#include <memory>

#include "platform/ui/font.h"

namespace arbook::testing {

class FixedFace final : public FontFace {
 public:
  FaceMetrics Metrics(int size) override {
    float s = static_cast<float>(size);
    return {s, s * 0.25f, s * 1.25f};
  }
  float Advance(char32_t c, int size) override {
    float s = static_cast<float>(size);
    return IsWideCharacter(c) ? s : s * 0.5f;
  }
  bool HasGlyph(char32_t) override { return true; }
};

inline FontPtr FixedFont() { return Font::FromFace("Fixed", std::make_unique<FixedFace>()); }

}  // namespace arbook::testing
