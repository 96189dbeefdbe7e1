#pragma once
// ClickTrigger: tells its listeners where a click on its object's graphic happened, in screen
// pixels. A picture that reacts to the point of a tap (rather than to being pressed at all)
// carries one.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/event.h"
#include "platform/ui/pointer_events.h"

namespace arbook {

class ClickTrigger : public Component, public PointerClickHandler {
 public:
  const char* Kind() const override { return "ClickTrigger"; }

  Event<Vector2> onClick;

  void OnPointerClick(PointerEventData& data) override { onClick.Invoke(data.position); }
};

}  // namespace arbook
