/*
 * Answers where a graphic lies on the screen and whether a point hits it, through the
 * RectTransform of its object, which is looked up on each call. Without one the rectangle is empty
 * and nothing is hit.
 */
#include "platform/ui/graphic.h"

#include "platform/ui/canvas.h"
#include "platform/engine/object.h"

namespace arbook {

void Graphic::SetColor(const Color& c) {
  if (graphicSettings_.color == c) return;
  graphicSettings_.color = c;
  SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() const { return object() ? RectTransformOf(object()) : nullptr; }

Canvas* Graphic::canvas() const { return CanvasOf(object()); }

Rect Graphic::screenRect() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->ScreenRect() : Rect{};
}

bool Graphic::RaycastHit(Vector2 screen) const {
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  // A rectangle squashed to nothing (scale 0, size 0) cannot be hit; its inverse transform
  // would not mean anything.
  Rect bounds = rt->ScreenRect();
  if (bounds.width <= 0 || bounds.height <= 0 || !bounds.Contains(screen)) return false;
  // The bounds are axis-aligned, so a rotated graphic leaves empty corners in them; this test
  // decides those.
  return rt->ContainsScreenPoint(screen);
}

void Graphic::CopyGraphicTo(Graphic& copy) const {
  copy.graphicSettings_ = graphicSettings_;
  copy.SetEnabled(enabled());
}

}  // namespace arbook
