#pragma once
// Graphic: the base of everything a UI canvas draws (Image, RawImage, Text). It has a colour,
// says whether the pointer can hit it, and tells a renderer where it lies on the screen.
// Setters do nothing when the value is unchanged; otherwise they mark the graphic for
// drawing (drawRevision) or for the layout pass (layoutDirty).
#include <cstdint>
#include <string>

#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/ui/rect_transform.h"

namespace arbook {

class Canvas;

// What a copy of a graphic takes over, besides its enabled state.
struct GraphicSettings {
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  friend bool operator==(const GraphicSettings&, const GraphicSettings&) = default;
};

class Graphic : public Component {
 public:
  const char* Kind() const override { return "Graphic"; }

  const GraphicSettings& graphicSettings() const { return graphicSettings_; }

  const Color& color() const { return graphicSettings_.color; }
  void SetColor(const Color& c);
  void SetColor(Color32 c) { SetColor(Color::From32(c)); }

  bool raycastTarget() const { return graphicSettings_.raycastTarget; }
  void SetRaycastTarget(bool on) { graphicSettings_.raycastTarget = on; }

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  // The axis-aligned screen rectangle of the graphic's RectTransform (empty without one).
  Rect screenRect() const;
  // Whether a screen point falls on the graphic (its rectangle, rotation and scale included).
  virtual bool RaycastHit(Vector2 screen) const;

  // The name of the picture shown (sprite or texture name); empty for texts and blanks.
  virtual std::string pictureName() const { return {}; }

  // Bumped on every change a renderer must redraw for.
  std::uint64_t drawRevision() const { return drawRevision_; }
  bool layoutDirty() const { return layoutDirty_; }
  void SetVerticesDirty() { ++drawRevision_; }
  void SetLayoutDirty() {
    layoutDirty_ = true;
    ++drawRevision_;
  }

 protected:
  // Gives the copy this graphic's settings and enabled state.
  void CopyGraphicTo(Graphic& copy) const;
  void ClearLayoutDirty() { layoutDirty_ = false; }
  friend class UiLayout;

 private:
  GraphicSettings graphicSettings_;
  bool layoutDirty_ = true;
  std::uint64_t drawRevision_ = 1;
};

}  // namespace arbook
