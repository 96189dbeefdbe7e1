/*
 * A timer thread waits until either the destructor wakes it or the time runs out, in which case it
 * marks the deadline expired and cancels the call.
 */
#include "platform/backends/secret/call_deadline.h"

#include <gio/gio.h>

#include <chrono>

namespace arbook::secret {

CallDeadline::CallDeadline(double seconds) : cancellable_(g_cancellable_new()) {
  timer_ = std::thread([this, seconds] {
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done_; })) return;
    expired_ = true;
    // Cancelling runs the cancellable's handlers on this thread, so the lock is dropped first; a
    // handler asking Expired() would otherwise deadlock.
    lock.unlock();
    g_cancellable_cancel(cancellable_);
  });
}

CallDeadline::~CallDeadline() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  wake_.notify_all();
  timer_.join();
  g_object_unref(cancellable_);
}

bool CallDeadline::Expired() const {
  std::lock_guard lock(mutex_);
  return expired_;
}

}  // namespace arbook::secret
