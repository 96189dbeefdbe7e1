/*
 * Maps pointer positions on a rectangle to colours and keeps the last one picked. Press and drag
 * both arrive at PickAt, which turns the screen point into fractions for ColorAt and hands the
 * result to SetColor. MakePlaneTexture samples the same ColorAt, so the picture and the picked
 * colour agree.
 */
#include "platform/ui/color_picker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"

namespace arbook {

void ColorPicker::SetColor(const Color& c) {
  if (c == color_) return;
  // Stored before the listeners run, so one that reads color() sees the new value.
  color_ = c;
  onValueChanged.Invoke(color_);
}

Color ColorPicker::ColorAt(float fx, float fy) {
  fx = std::clamp(fx, 0.0f, 1.0f);
  fy = std::clamp(fy, 0.0f, 1.0f);
  // Hue on six sectors of the colour wheel.
  float h = fx * 6.0f;
  float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
  float r = 0, g = 0, b = 0;
  // At fx = 1, h is 6; the cap keeps it in the last sector, where x = 0 gives the same red as fx =
  // 0.
  switch (std::min(static_cast<int>(h), 5)) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
  }
  // Upper half towards white, lower half towards black.
  if (fy >= 0.5f) {
    // For fx = 0.25, h = 1.5 gives (0.5, 1, 0); fy = 0.75 then makes t = 0.5 and (0.75, 1, 0.5).
    float t = (fy - 0.5f) * 2.0f;
    return {r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t, 1};
  }
  float t = fy * 2.0f;
  return {r * t, g * t, b * t, 1};
}

TexturePtr ColorPicker::MakePlaneTexture(int width, int height) {
  TexturePtr tex = Texture2D::Create(width, height);
  if (!tex) return nullptr;
  std::vector<Color32> px(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      px[static_cast<size_t>(y) * width + x] =
          ColorAt((x + 0.5f) / static_cast<float>(width), (y + 0.5f) / static_cast<float>(height)).To32();
  tex->SetPixels32(px);
  tex->Apply();
  tex->name = "colorPlane";
  return tex;
}

void ColorPicker::PickAt(Vector2 screen) {
  RectTransform* rt = RectTransformOf(object());
  if (!rt) return;
  Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return;
  Vector2 local = rt->ScreenToLocalPoint(screen);
  // Subtracting r.x and r.y moves the origin to the rectangle's corner; a drag beyond the edge is
  // clamped in ColorAt.
  SetColor(ColorAt((local.x - r.x) / r.width, (local.y - r.y) / r.height));
}

bool ColorPicker::CloneTo(Object& target) const {
  target.AddComponent<ColorPicker>()->color_ = color_;
  return true;
}

}  // namespace arbook
