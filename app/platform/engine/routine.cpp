/*
 * Passes control between nested coroutines and the frame loop. The routines of one chain share a
 * RoutineState, whose leaf is the innermost suspended one and so the place to resume. Awaiting a
 * routine moves leaf inward, finishing one moves it back out, and a timed wait hands the state to
 * the engine.
 */
#include "platform/engine/routine.h"

#include "platform/engine/diagnostics.h"
#include "platform/engine/engine.h"
#include "platform/engine/routine_state.h"

namespace arbook {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  RoutineState* state = p.state;
  // unhandled_exception runs before this point, so after a failure the awaiting routines are not
  // resumed and the whole chain counts as finished.
  if (p.continuation && state && !state->failed) {
    state->leaf = p.continuation;
    return p.continuation;
  }
  if (state) state->finished = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  if (state) state->failed = true;
  try {
    throw;
  } catch (const std::exception& e) {
    Diagnostics::Report(std::string("routine failed: ") + e.what());
  } catch (...) {
    Diagnostics::Report("routine failed");
  }
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
  RoutineState* state = awaiting.promise().state;
  h_.promise().state = state;
  h_.promise().continuation = awaiting;
  if (state) state->leaf = h_;
  // Returning the handle starts the nested routine at once, without waiting for a frame or
  // deepening the stack.
  return h_;
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  RoutineState* state = h.promise().state;
  if (!state) return;
  state->leaf = h;
  // A routine stopped from inside itself ends here; the frame loop frees it.
  if (state->stopped) return;
  Engine::Current()->ScheduleRoutine({}, state, kind, seconds);
}

}  // namespace arbook
