/*
 * Starts a detached thread per task until max are running; later tasks wait for a running thread
 * to take them.
 */
#include "server/connection_queue.h"

#include <thread>

namespace arbook {

ConnectionQueue::ConnectionQueue(std::size_t maxConnections) : state_(std::make_shared<State>()) {
  state_->max = maxConnections > 0 ? maxConnections : 1;
}

ConnectionQueue::~ConnectionQueue() { shutdown(); }

void ConnectionQueue::enqueue(std::function<void()> fn) {
  std::lock_guard lock(state_->mutex);
  state_->pending.push_back(std::move(fn));
  if (state_->running >= state_->max) return;
  ++state_->running;
  // The thread shares ownership of the state, so its mutex outlives the queue object if need be.
  std::thread(Handle, state_).detach();
}

void ConnectionQueue::Handle(std::shared_ptr<State> state) {
  std::unique_lock lock(state->mutex);
  while (!state->pending.empty()) {
    std::function<void()> fn = std::move(state->pending.front());
    state->pending.pop_front();
    lock.unlock();
    fn();
    lock.lock();
  }
  // Still under the lock that saw pending empty, so enqueue cannot count on a thread that is about
  // to end.
  --state->running;
  state->idle.notify_all();
}

void ConnectionQueue::shutdown() {
  std::unique_lock lock(state_->mutex);
  state_->idle.wait(lock, [this] { return state_->running == 0 && state_->pending.empty(); });
}

}  // namespace arbook
