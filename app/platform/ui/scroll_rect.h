#pragma once
// ScrollRect: scrolls its content rectangle inside a viewport by dragging, on the axes it
// allows, never past the content's edges (clamped). Normalized positions run from 0 to 1 per
// axis: horizontal 0 = left edge shown, vertical 1 = top edge shown (content that fits reads
// 0 and 1). Content smaller than the viewport stays where its pivot puts it. A drag moves the
// content with the pointer from the press on; the mouse wheel moves it by steps. The layout pass clamps the content every frame.
#include "platform/ui/event.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace arbook {

class ScrollRect : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
 public:
  // What a copy takes over; Engine::Clone moves the handles into the copy where they point
  // into the copied subtree.
  struct Settings {
    Ref<RectTransform> content, viewport;
    bool horizontal = true, vertical = true;
    void RemapRefs(const RefRemap& remap) {
      remap(content);
      remap(viewport);
    }
    friend bool operator==(const Settings&, const Settings&) = default;
  };

  const char* Kind() const override { return "ScrollRect"; }
  const Settings& settings() const { return settings_; }

  Event<Vector2> onValueChanged;

  RectTransform* content() const { return settings_.content.get(); }
  void SetContent(RectTransform* r) { settings_.content = r; }
  // Defaults to the scroll rect's own rectangle.
  RectTransform* viewport() const;
  void SetViewport(RectTransform* r) { settings_.viewport = r; }
  bool horizontal() const { return settings_.horizontal; }
  void SetHorizontal(bool on) { settings_.horizontal = on; }
  bool vertical() const { return settings_.vertical; }
  void SetVertical(bool on) { settings_.vertical = on; }

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  float horizontalNormalizedPosition() const;
  float verticalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float t);
  void SetVerticalNormalizedPosition(float t);
  void SetNormalizedPosition(Vector2 p);

  // Moves the content back inside the viewport; true when it moved.
  bool Clamp();

  bool isDragging() const { return dragging_; }
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  // The wheel: kWheelStep viewport pixels a notch, on the vertical axis when it may scroll
  // (else the horizontal one); turning it towards the user shows what lies below.
  void OnScroll(PointerEventData& data) override;
  static constexpr float kWheelStep = 120;
  // The copy has no listeners and is not being dragged.
  bool CloneTo(Object& target) const override;
  void RemapRefs(const RefRemap& remap) override { settings_.RemapRefs(remap); }

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
  };
  // Content and viewport bounds in the viewport's local space; the content's grown to the
  // viewport's size where it is smaller, around its pivot.
  bool ComputeBounds(Bounds& view, Bounds& content) const;
  void SetNormalized(int axis, float t);
  // Moves the content by `delta` given in the viewport's local space.
  void MoveContent(Vector2 delta);
  Vector2 ViewportLocal(Vector2 screen) const;

  Settings settings_;
  bool dragging_ = false;
  Vector2 pointerStart_, contentStart_;
};

}  // namespace arbook
