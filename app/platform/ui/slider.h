#pragma once
// Slider: a value between minValue and maxValue, shown by a fill rectangle and a handle, set by
// pressing or dragging along the slider's click area (the handle's parent rectangle, else the
// fill's parent, else the slider's own).
#include "platform/ui/event.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace arbook {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public BeginDragHandler, public DragHandler {
 public:
  const char* Kind() const override { return "Slider"; }

  Event<float> onValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool on);
  SliderDirection direction() const { return direction_; }
  void SetDirection(SliderDirection d);

  float value() const { return value_; }
  // Clamped to the range (and rounded with wholeNumbers); fires onValueChanged on a change.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  RectTransform* fillRect() const { return fillRect_.get(); }
  void SetFillRect(RectTransform* r);
  RectTransform* handleRect() const { return handleRect_.get(); }
  void SetHandleRect(RectTransform* r);
  // The rectangle the pointer position is measured against.
  RectTransform* clickRect() const;
  // The screen point that stands for a value (the driver slides there).
  Vector2 ScreenPointForValue(float v) const;

  void OnPointerDown(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 protected:
  void OnCreate() override;

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vector2 screen);
  bool horizontal() const { return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft; }
  bool reversed() const { return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom; }

  float minValue_ = 0, maxValue_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect_, handleRect_;
};

}  // namespace arbook
