#pragma once
// Button: calls onClick when pressed and released over it while interactable.
#include "platform/ui/event.h"
#include "platform/ui/selectable.h"

namespace arbook {

class Button : public Selectable, public PointerClickHandler {
 public:
  const char* Kind() const override { return "Button"; }

  Event<> onClick;

  // Clicks as the user would: nothing when the button is not interactable or inactive.
  void Press();
  void OnPointerClick(PointerEventData& data) override;

  // The copy has no listeners.
  bool CloneTo(Object& target) const override;
};

}  // namespace arbook
