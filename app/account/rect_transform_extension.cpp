/*
 * Turns world corners, measured upwards from the bottom, into a rectangle measured downwards from
 * the top: with height 1000, corners at y 300 and 100 give y 700 and height 200.
 */
#include "account/rect_transform_extension.h"

namespace arbook {

Rect RectTransformExtension::GetScreenRect(const RectTransform& rectTransform, const Canvas& canvas) {
  const std::array<Vector3, 4> corners = rectTransform.GetWorldCorners();
  const float screenHeight = canvas.screenSize().y;
  const Vector2 topLeft{corners[1].x, screenHeight - corners[1].y};
  const Vector2 bottomRight{corners[3].x, screenHeight - corners[3].y};
  return Rect{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

}  // namespace arbook
