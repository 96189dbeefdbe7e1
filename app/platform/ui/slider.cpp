/*
 * Keeps a value within its limits and shows it by moving the anchors of the fill and handle.
 * Program calls and pointer input both end in Set, which constrains the value, stops if it is
 * unchanged, updates the visuals and only then notifies, so a listener sees the slider already in
 * its new state. Pointer positions become a fraction of the click area first.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"

namespace arbook {

void Slider::SetMinValue(float v) {
  if (settings_.minValue == v) return;
  settings_.minValue = v;
  Set(settings_.value, true);
  // Set returns early when the value still fits, yet its fraction has changed: 5 in 0 to 10 is
  // 0.5, but in 0 to 20 it is 0.25.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (settings_.maxValue == v) return;
  settings_.maxValue = v;
  Set(settings_.value, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  if (settings_.wholeNumbers == on) return;
  settings_.wholeNumbers = on;
  Set(settings_.value, true);
  UpdateVisuals();
}

void Slider::SetDirection(SliderDirection d) {
  if (settings_.direction == d) return;
  settings_.direction = d;
  UpdateVisuals();
}

float Slider::Constrain(float v) const {
  // std::clamp needs ordered bounds, and minValue may be the larger one.
  float lo = std::min(settings_.minValue, settings_.maxValue), hi = std::max(settings_.minValue, settings_.maxValue);
  v = std::clamp(v, lo, hi);
  if (settings_.wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  v = Constrain(v);
  if (settings_.value == v) return;
  settings_.value = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(settings_.value);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero.
  if (settings_.minValue == settings_.maxValue) return 0;
  return Clamp01((settings_.value - settings_.minValue) / (settings_.maxValue - settings_.minValue));
}

void Slider::SetNormalizedValue(float t) {
  SetValue(settings_.minValue + (settings_.maxValue - settings_.minValue) * Clamp01(t));
}

void Slider::SetFillRect(RectTransform* r) {
  settings_.fillRect = r;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
  settings_.handleRect = r;
  UpdateVisuals();
}

RectTransform* Slider::clickRect() const {
  for (RectTransform* part : {settings_.handleRect.get(), settings_.fillRect.get()})
    if (part && part->object()->parent())
      if (RectTransform* area = RectTransformOf(part->object()->parent())) return area;
  return object() ? RectTransformOf(object()) : nullptr;
}

// Only anchors are written; the offsets keep any margin or handle size. At t 0.3 the fill spans 0
// to 0.3 and the handle sits at 0.3; reversed, the fill spans 0.7 to 1 and the handle sits at 0.7.
void Slider::UpdateVisuals() {
  float t = normalizedValue();
  int axis = horizontal() ? 0 : 1;
  auto setAxis = [axis](Vector2& v, float value) { (axis == 0 ? v.x : v.y) = value; };
  if (RectTransform* fill = settings_.fillRect.get()) {
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    if (reversed())
      setAxis(fill->anchorMin, 1 - t);
    else
      setAxis(fill->anchorMax, t);
  }
  if (RectTransform* handle = settings_.handleRect.get()) {
    handle->anchorMin = {0, 0};
    handle->anchorMax = {1, 1};
    float at = reversed() ? 1 - t : t;
    setAxis(handle->anchorMin, at);
    setAxis(handle->anchorMax, at);
  }
}

void Slider::SetFromPointer(Vector2 screen) {
  RectTransform* area = clickRect();
  if (!area) return;
  Rect r = area->rect();
  Vector2 local = area->ScreenToLocalPoint(screen);
  float extent = horizontal() ? r.width : r.height;
  if (extent <= 0) return;
  // Subtracting the rectangle's origin matters because local zero is the pivot: with x from -100
  // to 100, a press at -50 gives 0.25, or 0.75 when reversed.
  float t = horizontal() ? (local.x - r.x) / extent : (local.y - r.y) / extent;
  t = Clamp01(t);
  SetNormalizedValue(reversed() ? 1 - t : t);
}

// The inverse of SetFromPointer, on the centre line of the click area; the value is constrained
// first, as Set would do.
Vector2 Slider::ScreenPointForValue(float v) const {
  RectTransform* area = clickRect();
  if (!area) return {};
  const float lo = settings_.minValue, hi = settings_.maxValue;
  float t = lo == hi ? 0 : Clamp01((Constrain(v) - lo) / (hi - lo));
  if (reversed()) t = 1 - t;
  Rect r = area->rect();
  Vector2 local = horizontal() ? Vector2{r.x + r.width * t, r.y + r.height / 2}
                               : Vector2{r.x + r.width / 2, r.y + r.height * t};
  return area->LocalToScreenPoint(local);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  // The base handler returns nothing to show that it refused the press, so the check is repeated.
  if (!IsInteractable()) return;
  SetFromPointer(data.position);
}

// Taking the drag keeps it from a scroll rect the slider sits in.
void Slider::OnBeginDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& data) {
  if (!IsInteractable()) return;
  SetFromPointer(data.position);
}

void Slider::OnCreate() {
  settings_.value = Constrain(settings_.value);
  UpdateVisuals();
}

bool Slider::CloneTo(Object& target) const {
  auto* s = target.AddComponent<Slider>();
  CopySelectableTo(*s);
  // Assigned directly, so no listener is called; the handles still name the original's parts until
  // RemapRefs runs.
  s->settings_ = settings_;
  return true;
}

void Slider::RemapRefs(const RefRemap& remap) {
  Selectable::RemapRefs(remap);
  settings_.RemapRefs(remap);
}

}  // namespace arbook
