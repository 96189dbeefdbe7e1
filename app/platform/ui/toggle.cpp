#include "platform/ui/toggle.h"

#include "platform/engine/object.h"

namespace arbook {

void Toggle::SetIsOn(bool on) {
  if (isOn_ == on) return;
  isOn_ = on;
  ShowGraphic();
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  if (isOn_ == on) return;
  isOn_ = on;
  ShowGraphic();
}

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = g;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic_.get()) {
    g->SetEnabled(isOn_);
    g->SetVerticesDirty();
  }
}

void Toggle::OnCreate() { ShowGraphic(); }

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
}

bool Toggle::CloneTo(Object& target) const {
  auto* t = target.AddComponent<Toggle>();
  CopySelectableTo(*t);
  t->isOn_ = isOn_;
  t->graphic_ = graphic_;
  return true;
}

}  // namespace arbook
