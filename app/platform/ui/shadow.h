#pragma once
// Shadow: a drop shadow drawn under the graphic of its object: the same shape in effectColor,
// moved by effectDistance pixels. Drawing only; it takes no part in hit tests or layout.
#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace arbook {

class Shadow : public Component {
 public:
  const char* Kind() const override { return "Shadow"; }

  const Color& effectColor() const { return effectColor_; }
  void SetEffectColor(const Color& c);
  Vector2 effectDistance() const { return effectDistance_; }
  void SetEffectDistance(Vector2 d);
  // The shadow's alpha is multiplied by the graphic's.
  bool useGraphicAlpha() const { return useGraphicAlpha_; }
  void SetUseGraphicAlpha(bool on);

  bool CloneTo(Object& target) const override;

 private:
  void MarkGraphic();
  Color effectColor_{0, 0, 0, 0.5f};
  Vector2 effectDistance_{1, -1};
  bool useGraphicAlpha_ = true;
};

}  // namespace arbook
