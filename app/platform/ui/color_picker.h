#pragma once
// ColorPicker: a colour-picker control. Its rectangle shows a plane of colours, hue from left
// to right, from white at the top through the full hue at the middle to black at the bottom;
// pressing or dragging on it picks the colour under the pointer (opaque). The colour can also
// be set by code. onValueChanged is called only when the colour really changes, whoever
// changed it.
#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/media/texture.h"
#include "platform/ui/event.h"
#include "platform/ui/pointer_events.h"

namespace arbook {

class ColorPicker : public Component, public PointerDownHandler, public DragHandler {
 public:
  const char* Kind() const override { return "ColorPicker"; }

  Event<Color> onValueChanged;

  const Color& color() const { return color_; }
  // Does nothing for the colour it already has.
  void SetColor(const Color& c);

  // The colour of the plane at a point given as fractions of the rectangle (0..1 each).
  static Color ColorAt(float fx, float fy);
  // A picture of the plane, for the graphic that shows it.
  static TexturePtr MakePlaneTexture(int width, int height);

  void OnPointerDown(PointerEventData& data) override { PickAt(data.position); }
  void OnDrag(PointerEventData& data) override { PickAt(data.position); }

  bool CloneTo(Object& target) const override;

 private:
  void PickAt(Vector2 screen);
  Color color_{1, 1, 1, 1};
};

}  // namespace arbook
