#pragma once
// Selectable: the base of the controls a user works (Button, Toggle, Slider, Dropdown,
// InputField). A control that is not interactable ignores the pointer; it still blocks what
// lies under it, and its target graphic is drawn dimmed (its colour times its disabled tint) until
// it is interactable again, so every renderer shows it as disabled. Selection is kept by the event system: pressing a control selects it, pressing
// anything else deselects it.
#include <optional>

#include "platform/engine/component.h"
#include "platform/ui/graphic.h"
#include "platform/engine/handle.h"
#include "platform/ui/pointer_events.h"

namespace arbook {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

// What a copy of a control takes over besides its target graphic (which has its own rule).
struct SelectableSettings {
  bool interactable = true;
  // What the target graphic's colour is multiplied by while the control is not interactable;
  // white for a control that only displays (a progress bar).
  Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
  friend bool operator==(const SelectableSettings&, const SelectableSettings&) = default;
};

class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
 public:
  const char* Kind() const override { return "Selectable"; }

  const SelectableSettings& selectableSettings() const { return selectableSettings_; }

  bool interactable() const { return selectableSettings_.interactable; }
  // Takes effect the next time the control is disabled.
  void SetDisabledTint(const Color& tint) { selectableSettings_.disabledTint = tint; }
  void SetInteractable(bool on);
  // Interactable, active and enabled.
  bool IsInteractable() const;

  // The graphic that shows the control's state; defaults to a Graphic on the same object.
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* g) { targetGraphic_ = g; }

  // What a renderer tints the target graphic by.
  SelectionState state() const;

  void Select();
  bool isSelected() const;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

  // Called by the event system when selection moves to or away from this control.
  virtual void OnSelect() {}
  virtual void OnDeselect() {}

 protected:
  // Gives the copy this control's settings, enabled state and target graphic.
  void CopySelectableTo(Selectable& copy) const;
  // Controls with handles of their own call this from their override.
  void RemapRefs(const RefRemap& remap) override { remap(targetGraphic_); }
  void OnDestroy() override;

 private:
  // Dims the target graphic, or gives it back the colour it had before; a colour the screen
  // set on it meanwhile is kept.
  void ShowDisabled(bool disabled);

  SelectableSettings selectableSettings_;
  bool pressed_ = false;
  // The target graphic's colour before it was dimmed, while it is.
  std::optional<Color> undimmed_;
  Color dimmedBy_;
  Ref<Graphic> targetGraphic_;
};

}  // namespace arbook
