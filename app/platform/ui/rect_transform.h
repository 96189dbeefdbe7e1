#pragma once
// RectTransform: places a UI object inside its parent's rectangle by anchors (fractions of
// the parent rectangle) and offsets (pixels from those anchors), around a pivot. Rotation and
// scale are the object's Transform. Screen space is pixels, origin bottom left; an overlay
// canvas's rectangle equals the screen, so its world space is screen space.
#include <array>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/transform_placement.h"

namespace arbook {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  Vector2 size() const { return {width, height}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// What a copy of a RectTransform takes over. A base of RectTransform, so the fields read as
// the rectangle's own (rt->anchorMin).
struct RectTransformSettings {
  Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vector2 offsetMin{-50, -50}, offsetMax{50, 50};
  Vector2 pivot{0.5f, 0.5f};
  // Set by the canvas for a root rectangle that stands for the whole screen.
  bool isScreenRoot = false;
  Vector2 screenSize{1080, 1920};
  friend bool operator==(const RectTransformSettings&, const RectTransformSettings&) = default;
};

class RectTransform : public Component, public TransformPlacement, public RectTransformSettings {
 public:
  const char* Kind() const override { return "RectTransform"; }
  const RectTransformSettings& settings() const { return *this; }

  // Fills the parent: anchors 0..1, offsets zero.
  void Stretch();
  // Fixed size centred on an anchor point.
  void Place(Vector2 anchor, Vector2 anchoredPos, Vector2 size);

  Vector2 sizeDelta() const { return offsetMax - offsetMin; }
  void SetSizeDelta(Vector2 size);
  // The pivot's position relative to the anchor reference point.
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  void SetSizeWithCurrentAnchors(bool horizontal, float size);

  // The rectangle in this object's local space (origin at the pivot).
  Rect rect() const;
  // Lower-left, upper-left, upper-right, lower-right, in world (for an overlay canvas: screen).
  std::array<Vector3, 4> GetWorldCorners() const;
  // Axis-aligned bounds of the world corners.
  Rect ScreenRect() const;
  Vector2 ScreenToLocalPoint(Vector2 screen) const;
  Vector2 LocalToScreenPoint(Vector2 local) const;
  bool ContainsScreenPoint(Vector2 screen) const;

  // The pivot's position in the parent's local space.
  Vector3 LocalPivotPosition() const;
  Vector3 PlacedLocalPosition() const override { return LocalPivotPosition(); }
  void MovePlacement(Vector2 delta) override;

  bool CloneTo(Object& target) const override;

 private:
  Rect ParentRect() const;
};

// The UI rectangle that places obj; null for a plain scene object and for a null obj.
inline RectTransform* RectTransformOf(const Object* obj) {
  return obj ? dynamic_cast<RectTransform*>(obj->placement()) : nullptr;
}
inline RectTransform* RectTransformOf(const Object& obj) { return RectTransformOf(&obj); }
// The rectangle of a component's object.
inline RectTransform* RectTransformOf(const Component* c) { return c ? RectTransformOf(c->object()) : nullptr; }
template <class T>
RectTransform* RectTransformOf(const Ref<T>& handle) {
  return RectTransformOf(handle.get());
}

}  // namespace arbook
