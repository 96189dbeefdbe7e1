/*
 * Works out a UI object's local rectangle and pivot position from its anchors, offsets and pivot,
 * and maps points between that rectangle and the screen. Nothing is cached: each query asks the
 * parent for its rectangle again, up to a screen root or a parent that has none, so a parent's
 * change shows in the next query. Size delta and anchored position are not stored either; their
 * setters rewrite the two offsets.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/engine/object.h"

namespace arbook {

// A screen root takes its rectangle from screenSize and ignores its offsets, so there is nothing
// to move.
void RectTransform::MovePlacement(Vector2 delta) {
  if (!isScreenRoot) SetAnchoredPosition(anchoredPosition() + delta);
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  offsetMin = offsetMax = {0, 0};
}

void RectTransform::Place(Vector2 anchor, Vector2 anchoredPos, Vector2 size) {
  anchorMin = anchorMax = anchor;
  offsetMin = {anchoredPos.x - size.x * pivot.x, anchoredPos.y - size.y * pivot.y};
  offsetMax = {offsetMin.x + size.x, offsetMin.y + size.y};
}

void RectTransform::SetSizeDelta(Vector2 size) {
  // Read before the offsets change: the new ones are laid around this point, so the pivot stays
  // put while the edges move.
  Vector2 pos = anchoredPosition();
  offsetMin = {pos.x - size.x * pivot.x, pos.y - size.y * pivot.y};
  offsetMax = {offsetMin.x + size.x, offsetMin.y + size.y};
}

Vector2 RectTransform::anchoredPosition() const {
  Vector2 sd = sizeDelta();
  return {offsetMin.x + sd.x * pivot.x, offsetMin.y + sd.y * pivot.y};
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
  // Shifting both offsets by the same amount keeps the size.
  Vector2 d = p - anchoredPosition();
  offsetMin = offsetMin + d;
  offsetMax = offsetMax + d;
}

// Solves rect() for the size delta. With a parent 400 wide, anchors 0 to 1 and size 300, the delta
// is 300 - 400 = -100, and rect() gives 400 - 100 = 300.
void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
  Rect parent = ParentRect();
  Vector2 sd = sizeDelta();
  if (horizontal)
    sd.x = size - parent.width * (anchorMax.x - anchorMin.x);
  else
    sd.y = size - parent.height * (anchorMax.y - anchorMin.y);
  SetSizeDelta(sd);
}

Rect RectTransform::ParentRect() const {
  Object* p = object() ? object()->parent() : nullptr;
  RectTransform* pr = RectTransformOf(p);
  if (pr) return pr->rect();
  // With a zero rectangle the anchors add nothing, so the offsets alone set size and position.
  return {0, 0, 0, 0};
}

Rect RectTransform::rect() const {
  if (isScreenRoot) return {-screenSize.x * pivot.x, -screenSize.y * pivot.y, screenSize.x, screenSize.y};
  Rect parent = ParentRect();
  float w = parent.width * (anchorMax.x - anchorMin.x) + (offsetMax.x - offsetMin.x);
  float h = parent.height * (anchorMax.y - anchorMin.y) + (offsetMax.y - offsetMin.y);
  return {-w * pivot.x, -h * pivot.y, w, h};
}

Vector3 RectTransform::LocalPivotPosition() const {
  if (isScreenRoot) return {screenSize.x * pivot.x, screenSize.y * pivot.y, 0};
  Rect parent = ParentRect();
  // Corners of the rectangle in the parent's space, then the pivot between them.
  float xMin = parent.x + parent.width * anchorMin.x + offsetMin.x;
  float yMin = parent.y + parent.height * anchorMin.y + offsetMin.y;
  float xMax = parent.x + parent.width * anchorMax.x + offsetMax.x;
  float yMax = parent.y + parent.height * anchorMax.y + offsetMax.y;
  float z = object() ? object()->transform().localZ() : 0;
  return {xMin + (xMax - xMin) * pivot.x, yMin + (yMax - yMin) * pivot.y, z};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  Rect r = rect();
  Matrix4x4 m = object()->transform().LocalToWorld();
  return {m.MultiplyPoint({r.xMin(), r.yMin(), 0}), m.MultiplyPoint({r.xMin(), r.yMax(), 0}),
          m.MultiplyPoint({r.xMax(), r.yMax(), 0}), m.MultiplyPoint({r.xMax(), r.yMin(), 0})};
}

Rect RectTransform::ScreenRect() const {
  // Rotation can make any corner the extreme one, so all four are compared.
  auto c = GetWorldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::ScreenToLocalPoint(Vector2 screen) const {
  Vector3 p = object()->transform().WorldToLocal().MultiplyPoint({screen.x, screen.y, 0});
  return {p.x, p.y};
}

Vector2 RectTransform::LocalToScreenPoint(Vector2 local) const {
  Vector3 p = object()->transform().LocalToWorld().MultiplyPoint({local.x, local.y, 0});
  return {p.x, p.y};
}

bool RectTransform::CloneTo(Object& target) const {
  auto* rt = target.AddComponent<RectTransform>();
  // The cast limits the assignment to the settings base, leaving the copy's own component state
  // alone.
  static_cast<RectTransformSettings&>(*rt) = settings();
  rt->SetEnabled(enabled());
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  return rect().Contains(ScreenToLocalPoint(screen));
}

}  // namespace arbook
