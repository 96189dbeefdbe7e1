#pragma once
// Toggle: an on/off control. A click flips it; its graphic (the check mark) is shown only
// while it is on.
#include "platform/ui/event.h"
#include "platform/ui/selectable.h"

namespace arbook {

class Toggle : public Selectable, public PointerClickHandler {
 public:
  // What a copy takes over (with the control's settings); Engine::Clone moves the handles
  // into the copy where they point into the copied subtree.
  struct Settings {
    bool isOn = false;
    Ref<Graphic> graphic;
    void RemapRefs(const RefRemap& remap) { remap(graphic); }
    friend bool operator==(const Settings&, const Settings&) = default;
  };

  const char* Kind() const override { return "Toggle"; }
  const Settings& settings() const { return settings_; }

  Event<bool> onValueChanged;

  bool isOn() const { return settings_.isOn; }
  // Fires onValueChanged when the value changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  Graphic* graphic() const { return settings_.graphic.get(); }
  void SetGraphic(Graphic* g);

  void OnPointerClick(PointerEventData& data) override;
  // The copy has no listeners.
  bool CloneTo(Object& target) const override;
  void RemapRefs(const RefRemap& remap) override;

 protected:
  void OnCreate() override;

 private:
  void ShowGraphic();
  Settings settings_;
};

}  // namespace arbook
