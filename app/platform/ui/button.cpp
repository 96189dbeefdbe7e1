/*
 * Routes pointer clicks and calls from code through Press, so both obey the same interactable
 * check before listeners run.
 */
#include "platform/ui/button.h"

#include "platform/engine/object.h"

namespace arbook {

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

bool Button::CloneTo(Object& target) const {
  auto* b = target.AddComponent<Button>();
  CopySelectableTo(*b);
  return true;
}

}  // namespace arbook
