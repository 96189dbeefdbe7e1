/*
 * Decides whether a control can be used and what state it shows, and keeps its target graphic in
 * step. The state is worked out on demand from the settings, the pressed flag and the event
 * system's selection, so a selection is not stored here. Switching interactable dims or restores
 * the graphic's colour, while presses only mark it for redrawing.
 */
#include "platform/ui/selectable.h"

#include "platform/ui/event_system.h"
#include "platform/engine/object.h"

namespace arbook {

void Selectable::SetInteractable(bool on) {
  if (selectableSettings_.interactable == on) return;
  selectableSettings_.interactable = on;
  // Otherwise a control disabled in mid-press could read as Pressed once it is enabled again.
  if (!on) pressed_ = false;
  ShowDisabled(!on);
  if (Graphic* g = targetGraphic()) g->SetVerticesDirty();
  // A control that can no longer be used gives up the selection (an input field ends its edit).
  if (!on && isSelected()) EventSystem::current()->SetSelected(nullptr);
}

namespace {

Color Tinted(const Color& c, const Color& tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

}  // namespace

void Selectable::ShowDisabled(bool disabled) {
  Graphic* g = targetGraphic();
  if (!g) return;
  if (disabled) {
    // Dimming twice would save the dimmed colour as the original and multiply the tint in again.
    if (undimmed_) return;
    undimmed_ = g->color();
    // The tint in the settings may change while the control is dimmed, so the one used is kept for
    // the comparison on restoring.
    dimmedBy_ = selectableSettings_.disabledTint;
    g->SetColor(Tinted(*undimmed_, dimmedBy_));
    return;
  }
  if (!undimmed_) return;
  if (g->color() == Tinted(*undimmed_, dimmedBy_)) g->SetColor(*undimmed_);
  undimmed_.reset();
}

bool Selectable::IsInteractable() const {
  return selectableSettings_.interactable && isActiveAndEnabled() && !object()->pendingDestroy();
}

Graphic* Selectable::targetGraphic() const {
  if (Graphic* g = targetGraphic_.get()) return g;
  return object() ? object()->GetComponent<Graphic>() : nullptr;
}

// The order ranks the states: a pressed control is usually selected too, yet reads Pressed.
SelectionState Selectable::state() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (isSelected()) return SelectionState::Selected;
  return SelectionState::Normal;
}

void Selectable::Select() {
  if (!IsInteractable()) return;
  if (EventSystem* es = EventSystem::current()) es->SetSelected(this);
}

bool Selectable::isSelected() const {
  EventSystem* es = EventSystem::current();
  return es && es->selected() == this;
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  if (Graphic* g = targetGraphic()) g->SetVerticesDirty();
  Select();
}

// Interactability is not checked, so a release still clears a press on a control deactivated
// meanwhile.
void Selectable::OnPointerUp(PointerEventData&) {
  if (!pressed_) return;
  pressed_ = false;
  if (Graphic* g = targetGraphic()) g->SetVerticesDirty();
}

void Selectable::CopySelectableTo(Selectable& copy) const {
  copy.selectableSettings_ = selectableSettings_;
  copy.undimmed_ = undimmed_;
  copy.dimmedBy_ = dimmedBy_;
  // A target graphic on the control's own object means "the copy's own graphic"; any other one
  // is shared with the original.
  Graphic* g = targetGraphic_.get();
  if (g && g->object() != object()) copy.targetGraphic_ = targetGraphic_;
  copy.SetEnabled(enabled());
}

void Selectable::OnDestroy() {
  if (EventSystem* es = EventSystem::current()) es->ForgetSelected(this);
}

}  // namespace arbook
