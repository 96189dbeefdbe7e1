#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"

namespace arbook {

void Slider::SetMinValue(float v) {
  if (minValue_ == v) return;
  minValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (maxValue_ == v) return;
  maxValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  if (wholeNumbers_ == on) return;
  wholeNumbers_ = on;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetDirection(SliderDirection d) {
  if (direction_ == d) return;
  direction_ = d;
  UpdateVisuals();
}

float Slider::Constrain(float v) const {
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  v = Constrain(v);
  if (value_ == v) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  if (minValue_ == maxValue_) return 0;
  return Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue_ + (maxValue_ - minValue_) * Clamp01(t)); }

void Slider::SetFillRect(RectTransform* r) {
  fillRect_ = r;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
  handleRect_ = r;
  UpdateVisuals();
}

RectTransform* Slider::clickRect() const {
  for (RectTransform* part : {handleRect_.get(), fillRect_.get()})
    if (part && part->object()->parent())
      if (RectTransform* area = RectTransformOf(part->object()->parent())) return area;
  return object() ? RectTransformOf(object()) : nullptr;
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  int axis = horizontal() ? 0 : 1;
  auto setAxis = [axis](Vector2& v, float value) { (axis == 0 ? v.x : v.y) = value; };
  if (RectTransform* fill = fillRect_.get()) {
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    if (reversed())
      setAxis(fill->anchorMin, 1 - t);
    else
      setAxis(fill->anchorMax, t);
  }
  if (RectTransform* handle = handleRect_.get()) {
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
  float t = horizontal() ? (local.x - r.x) / extent : (local.y - r.y) / extent;
  t = Clamp01(t);
  SetNormalizedValue(reversed() ? 1 - t : t);
}

Vector2 Slider::ScreenPointForValue(float v) const {
  RectTransform* area = clickRect();
  if (!area) return {};
  float t = minValue_ == maxValue_ ? 0 : Clamp01((Constrain(v) - minValue_) / (maxValue_ - minValue_));
  if (reversed()) t = 1 - t;
  Rect r = area->rect();
  Vector2 local = horizontal() ? Vector2{r.x + r.width * t, r.y + r.height / 2}
                               : Vector2{r.x + r.width / 2, r.y + r.height * t};
  return area->LocalToScreenPoint(local);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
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
  value_ = Constrain(value_);
  UpdateVisuals();
}

}  // namespace arbook
