#pragma once
// Toggle: an on/off control. A click flips it; its graphic (the check mark) is shown only
// while it is on.
#include "platform/ui/event.h"
#include "platform/ui/selectable.h"

namespace arbook {

class Toggle : public Selectable, public PointerClickHandler {
 public:
  const char* Kind() const override { return "Toggle"; }

  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Fires onValueChanged when the value changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  Graphic* graphic() const { return graphic_.get(); }
  void SetGraphic(Graphic* g);

  void OnPointerClick(PointerEventData& data) override;
  // The copy has no listeners; its graphic still points at the original's (see Engine::Clone).
  bool CloneTo(Object& target) const override;

 protected:
  void OnCreate() override;

 private:
  void ShowGraphic();
  bool isOn_ = false;
  Ref<Graphic> graphic_;
};

}  // namespace arbook
