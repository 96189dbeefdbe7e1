#pragma once
// What the frame loop keeps for each running routine. Internal to the engine.
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace arbook {

struct RoutineState {
  std::uint64_t id = 0;
  Routine::Handle root;  // owns the chain of nested routines
  Routine::Handle leaf;  // where to resume
  Ref<Component> host;
  bool stopped = false;
  bool finished = false;
  bool failed = false;
  bool waiting = false;
  bool running = false;
};

}  // namespace arbook
