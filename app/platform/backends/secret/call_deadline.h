#pragma once
// A time limit for one blocking GLib call: a cancellable that a timer thread cancels when the
// time is up. libsecret's synchronous calls run their own main loop, so a timeout source on
// the caller's context would never fire; a cancel from another thread always reaches them.
#include <condition_variable>
#include <mutex>
#include <thread>

typedef struct _GCancellable GCancellable;

namespace arbook::secret {

class CallDeadline {
 public:
  explicit CallDeadline(double seconds);
  ~CallDeadline();
  CallDeadline(const CallDeadline&) = delete;
  CallDeadline& operator=(const CallDeadline&) = delete;

  GCancellable* cancellable() const { return cancellable_; }
  // True once the time ran out (the call, if still running, was cancelled).
  bool Expired() const;

 private:
  GCancellable* cancellable_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool expired_ = false;
  std::thread timer_;
};

}  // namespace arbook::secret
