#pragma once
// The UI phases of the frame for an engine without a window: pointer events to the widgets
// and the layout pass. Each installs itself as the engine's hook for its phase.
#include "platform/ui/event_system.h"
#include "platform/ui/ui_layout.h"

namespace arbook::headless {

struct UiHooks {
  explicit UiHooks(Engine& engine) : events(engine), layout(engine) {}
  EventSystem events;
  UiLayout layout;
};

}  // namespace arbook::headless
