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
  // What a copy takes over (with the control's settings); Engine::Clone moves the handles
  // into the copy where they point into the copied subtree.
  struct Settings {
    float minValue = 0, maxValue = 1, value = 0;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect, handleRect;
    void RemapRefs(const RefRemap& remap) {
      remap(fillRect);
      remap(handleRect);
    }
    friend bool operator==(const Settings&, const Settings&) = default;
  };

  const char* Kind() const override { return "Slider"; }
  const Settings& settings() const { return settings_; }

  Event<float> onValueChanged;

  float minValue() const { return settings_.minValue; }
  float maxValue() const { return settings_.maxValue; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool wholeNumbers() const { return settings_.wholeNumbers; }
  void SetWholeNumbers(bool on);
  SliderDirection direction() const { return settings_.direction; }
  void SetDirection(SliderDirection d);

  float value() const { return settings_.value; }
  // Clamped to the range (and rounded with wholeNumbers); fires onValueChanged on a change.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  RectTransform* fillRect() const { return settings_.fillRect.get(); }
  void SetFillRect(RectTransform* r);
  RectTransform* handleRect() const { return settings_.handleRect.get(); }
  void SetHandleRect(RectTransform* r);
  // The rectangle the pointer position is measured against.
  RectTransform* clickRect() const;
  // The screen point that stands for a value (the driver slides there).
  Vector2 ScreenPointForValue(float v) const;

  void OnPointerDown(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  // The copy has no listeners.
  bool CloneTo(Object& target) const override;
  void RemapRefs(const RefRemap& remap) override;

 protected:
  void OnCreate() override;

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vector2 screen);
  bool horizontal() const {
    return settings_.direction == SliderDirection::LeftToRight || settings_.direction == SliderDirection::RightToLeft;
  }
  bool reversed() const {
    return settings_.direction == SliderDirection::RightToLeft || settings_.direction == SliderDirection::TopToBottom;
  }

  Settings settings_;
};

}  // namespace arbook
