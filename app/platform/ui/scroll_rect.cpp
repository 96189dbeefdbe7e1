/*
 * Scrolls a content rectangle inside a viewport by changing the content's anchored position.
 * ComputeBounds expresses both rectangles in the viewport's local space, where Clamp and the
 * normalized positions compare them, and MoveContent turns a shift in that space into one in the
 * content's parent space. Dragging sets the position from the values OnBeginDrag stored, while the
 * wheel adds a step; both then clamp and fire onValueChanged only if the content really moved.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"

namespace arbook {

namespace {
constexpr float kEpsilon = 0.001f;
// These let one loop serve both axes. The first returns a reference so a component can be
// assigned; temporaries such as size() take the second.
float& Axis(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// A screen point in the local space of obj's parent (the space anchored positions live in).
Vector2 ParentLocal(const Object* obj, Vector2 screen) {
  // Going through the parent's inverse matrix removes its scale and rotation, so a drag follows
  // the finger under a scaled canvas. Without a parent the screen point is used as it is.
  const Object* p = obj->parent();
  if (!p) return screen;
  Vector3 q = p->transform().WorldToLocal().MultiplyPoint({screen.x, screen.y, 0});
  return {q.x, q.y};
}
}  // namespace

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = settings_.viewport.get()) return v;
  return object() ? RectTransformOf(object()) : nullptr;
}

Vector2 ScrollRect::ViewportLocal(Vector2 screen) const {
  RectTransform* vp = viewport();
  return vp ? vp->ScreenToLocalPoint(screen) : screen;
}

// False when the viewport or content is missing; the outputs must not be used then. The content's
// corners are converted one by one, so a rotated or scaled content yields its enclosing box.
bool ScrollRect::ComputeBounds(Bounds& view, Bounds& content) const {
  RectTransform* vp = viewport();
  RectTransform* ct = settings_.content.get();
  if (!vp || !ct) return false;
  Rect vr = vp->rect();
  view = {{vr.xMin(), vr.yMin()}, {vr.xMax(), vr.yMax()}};
  auto corners = ct->GetWorldCorners();
  Vector2 first = vp->ScreenToLocalPoint({corners[0].x, corners[0].y});
  content = {first, first};
  for (auto& c : corners) {
    Vector2 p = vp->ScreenToLocalPoint({c.x, c.y});
    content.min = {std::min(content.min.x, p.x), std::min(content.min.y, p.y)};
    content.max = {std::max(content.max.x, p.x), std::max(content.max.y, p.y)};
  }
  // Content smaller than the view counts as view-sized, grown away from its pivot, so a short
  // list pinned at its top stays at the top.
  for (int axis = 0; axis < 2; ++axis) {
    // With a view 100 tall, content 60 tall and a pivot at the top (1), the excess of 40 all goes
    // below: min drops by 40 and max stays.
    float excess = Axis(view.size(), axis) - Axis(content.size(), axis);
    if (excess <= 0) continue;
    float pivot = Axis(ct->pivot, axis);
    Axis(content.min, axis) -= excess * pivot;
    Axis(content.max, axis) += excess * (1 - pivot);
  }
  return true;
}

void ScrollRect::MoveContent(Vector2 delta) {
  RectTransform* vp = viewport();
  RectTransform* ct = settings_.content.get();
  if (!vp || !ct || (delta.x == 0 && delta.y == 0)) return;
  // Converting two points and subtracting cancels the translation between the spaces, leaving only
  // the shift.
  Vector2 a = vp->LocalToScreenPoint({0, 0}), b = vp->LocalToScreenPoint(delta);
  Vector2 d = ParentLocal(ct->object(), b) - ParentLocal(ct->object(), a);
  ct->SetAnchoredPosition(ct->anchoredPosition() + d);
}

// Pulls the content back where an edge has come inside the view, on the enabled axes only. Returns
// true only when it moved something.
bool ScrollRect::Clamp() {
  Bounds view, content;
  if (!ComputeBounds(view, content)) return false;
  Vector2 offset;
  const bool allowed[2] = {settings_.horizontal, settings_.vertical};
  for (int axis = 0; axis < 2; ++axis) {
    if (!allowed[axis]) continue;
    // A negative minOffset is a gap at the left or bottom, a positive maxOffset one at the right
    // or top. For a view of 0..100, content at 20..320 gives -20 and moves to 0..300. Since
    // ComputeBounds makes the content at least view-sized, one correction per axis is enough.
    float minOffset = Axis(view.min, axis) - Axis(content.min, axis);
    float maxOffset = Axis(view.max, axis) - Axis(content.max, axis);
    if (minOffset < -kEpsilon)
      Axis(offset, axis) = minOffset;
    else if (maxOffset > kEpsilon)
      Axis(offset, axis) = maxOffset;
  }
  if (offset.x == 0 && offset.y == 0) return false;
  MoveContent(offset);
  return true;
}

float ScrollRect::horizontalNormalizedPosition() const {
  Bounds view, content;
  if (!ComputeBounds(view, content)) return 0;
  float hidden = content.size().x - view.size().x;
  // Content that fits shows its left edge.
  if (hidden <= kEpsilon) return 0;
  // For a view of 0..100 and content at -50..250, 200 is hidden and 50 of it lies to the left,
  // giving 0.25.
  return (view.min.x - content.min.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
  Bounds view, content;
  if (!ComputeBounds(view, content)) return 0;
  float hidden = content.size().y - view.size().y;
  // Content that fits shows its top edge.
  if (hidden <= kEpsilon) return 1;
  // Counted from the bottom: 0 shows the lower edge of the content and 1 the upper.
  return (view.min.y - content.min.y) / hidden;
}

// The inverse of the getters: it finds where the content's lower edge must lie for t and moves it
// there. The horizontal and vertical switches are not consulted, so code can also position an axis
// the user cannot scroll.
void ScrollRect::SetNormalized(int axis, float t) {
  Bounds view, content;
  if (!ComputeBounds(view, content)) return;
  t = Clamp01(t);
  float hidden = Axis(content.size(), axis) - Axis(view.size(), axis);
  float wantMin = Axis(view.min, axis) - t * std::max(0.0f, hidden);
  float move = wantMin - Axis(content.min, axis);
  if (std::fabs(move) < kEpsilon) return;
  Vector2 delta;
  Axis(delta, axis) = move;
  MoveContent(delta);
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetHorizontalNormalizedPosition(float t) { SetNormalized(0, t); }
void ScrollRect::SetVerticalNormalizedPosition(float t) { SetNormalized(1, t); }
// Each axis is set on its own, so listeners may be called twice, the first time with only x
// updated.
void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetNormalized(0, p.x);
  SetNormalized(1, p.y);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  RectTransform* ct = settings_.content.get();
  if (!ct || !isActiveAndEnabled()) return;
  dragging_ = true;
  // The content follows the finger from where it went down, the drag threshold included.
  pointerStart_ = ParentLocal(ct->object(), data.pressPosition);
  contentStart_ = ct->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& data) {
  RectTransform* ct = settings_.content.get();
  if (!dragging_ || !ct || !isActiveAndEnabled()) return;
  Vector2 before = ct->anchoredPosition();
  Vector2 delta = ParentLocal(ct->object(), data.position) - pointerStart_;
  // Measured from the start of the drag, not from the last frame, so clamping leaves no drift.
  // After a pull 80 past the edge, the finger must come back 80 before the content moves again.
  Vector2 target = contentStart_ + delta;
  if (!settings_.horizontal) target.x = before.x;
  if (!settings_.vertical) target.y = before.y;
  ct->SetAnchoredPosition(target);
  Clamp();
  if (!(ct->anchoredPosition() == before)) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& data) {
  RectTransform* ct = settings_.content.get();
  // Ignored during a drag, because the next OnDrag would overwrite the wheel's shift from
  // contentStart_.
  if (dragging_ || !ct || !isActiveAndEnabled()) return;
  const Vector2 before = ct->anchoredPosition();
  // A turn towards the user (negative) moves the content up, showing what lies below.
  Vector2 move;
  // Vertical scrolling wins when both axes are enabled. A wheel turning only on the other axis
  // still works: a sideways turn of 1 moves a vertical list up by one kWheelStep, as a y turn of
  // -1 does.
  if (settings_.vertical)
    move.y = -(data.scrollDelta.y != 0 ? data.scrollDelta.y : -data.scrollDelta.x) * kWheelStep;
  else if (settings_.horizontal)
    move.x = (data.scrollDelta.x != 0 ? -data.scrollDelta.x : data.scrollDelta.y) * kWheelStep;
  MoveContent(move);
  Clamp();
  if (!(ct->anchoredPosition() == before)) onValueChanged.Invoke(normalizedPosition());
}

// Copies the settings and enabled state only; listeners and a drag in progress stay with the
// original.
bool ScrollRect::CloneTo(Object& target) const {
  auto* s = target.AddComponent<ScrollRect>();
  s->settings_ = settings_;
  s->SetEnabled(enabled());
  return true;
}

}  // namespace arbook
