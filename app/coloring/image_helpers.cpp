/*
 * Blends two equally sized pictures pixel by pixel in float, and returns an error text instead of
 * a picture when the sizes differ or the result cannot be created.
 */
#include "coloring/image_helpers.h"

#include <vector>

namespace arbook::ImageHelpers {

Blended AlphaBlend(const Texture2D& aBottom, const Texture2D& aTop) {
  Blended out;
  if (aBottom.width() != aTop.width() || aBottom.height() != aTop.height()) {
    out.error = kUnequalSizesMessage;
    return out;
  }
  std::span<const Color32> bottom = aBottom.GetPixels32(), top = aTop.GetPixels32();
  std::vector<Color32> result(top.size());
  for (size_t i = 0; i < top.size(); ++i) {
    const Color b = Color::From32(bottom[i]), t = Color::From32(top[i]);
    // Alpha 0.5 over alpha 0.5 gives keep 0.25 and a 0.75, so the top colour weighs two thirds.
    const float keep = b.a * (1 - t.a);
    const float a = t.a + keep;
    // Zero only when both pixels are fully transparent; the division below would then be 0 / 0.
    if (a == 0) {
      result[i] = {0, 0, 0, 0};
      continue;
    }
    result[i] = Color{(t.r * t.a + b.r * keep) / a, (t.g * t.a + b.g * keep) / a, (t.b * t.a + b.b * keep) / a, a}.To32();
  }
  out.picture = Texture2D::Create(aTop.width(), aTop.height(), TextureFormat::RGBA32);
  if (!out.picture) {
    out.error = "AlphaBlend could not create the result picture";
    return out;
  }
  out.picture->SetPixels32(result);
  out.picture->Apply();
  return out;
}

}  // namespace arbook::ImageHelpers
