#pragma once
// Shadow: a drop shadow drawn under the graphic of its object: the same shape in effectColor,
// moved by effectDistance pixels. Drawing only; it takes no part in hit tests or layout.
#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace arbook {

class Shadow : public Component {
 public:
  // What a copy takes over.
  struct Settings {
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
    friend bool operator==(const Settings&, const Settings&) = default;
  };

  const char* Kind() const override { return "Shadow"; }
  const Settings& settings() const { return settings_; }

  const Color& effectColor() const { return settings_.effectColor; }
  void SetEffectColor(const Color& c);
  Vector2 effectDistance() const { return settings_.effectDistance; }
  void SetEffectDistance(Vector2 d);
  // The shadow's alpha is multiplied by the graphic's.
  bool useGraphicAlpha() const { return settings_.useGraphicAlpha; }
  void SetUseGraphicAlpha(bool on);

  bool CloneTo(Object& target) const override;

 private:
  void MarkGraphic();
  Settings settings_;
};

}  // namespace arbook
