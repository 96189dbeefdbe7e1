/*
 * Keeps an on/off state and mirrors it in the enabled state of an optional graphic. Clicks go
 * through SetIsOn, which notifies listeners only on a real change.
 */
#include "platform/ui/toggle.h"

#include "platform/engine/object.h"

namespace arbook {

void Toggle::SetIsOn(bool on) {
  if (settings_.isOn == on) return;
  settings_.isOn = on;
  // The graphic is updated first, so listeners already see the new state.
  ShowGraphic();
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  if (settings_.isOn == on) return;
  settings_.isOn = on;
  ShowGraphic();
}

void Toggle::SetGraphic(Graphic* g) {
  settings_.graphic = g;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = settings_.graphic.get()) {
    g->SetEnabled(settings_.isOn);
    g->SetVerticesDirty();
  }
}

void Toggle::OnCreate() { ShowGraphic(); }

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  SetIsOn(!settings_.isOn);
}

bool Toggle::CloneTo(Object& target) const {
  auto* t = target.AddComponent<Toggle>();
  CopySelectableTo(*t);
  // The copied graphic reference still points at the source's graphic until RemapRefs runs.
  t->settings_ = settings_;
  return true;
}

void Toggle::RemapRefs(const RefRemap& remap) {
  Selectable::RemapRefs(remap);
  settings_.RemapRefs(remap);
}

}  // namespace arbook
