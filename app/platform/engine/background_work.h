#pragma once
// Work the platform is doing off the main thread (opening a bundle, for instance). A host
// that steps frames faster than real time, such as the headless driver, paces its frames to
// real time while any is pending, so that frame-time waits keep their meaning.
#include <atomic>

namespace arbook {

class BackgroundWork {
 public:
  static int Pending() { return pending_.load(std::memory_order_acquire); }

  // Counts one piece of work from construction to destruction; any thread.
  class Token {
   public:
    Token() { pending_.fetch_add(1, std::memory_order_acq_rel); }
    ~Token() { pending_.fetch_sub(1, std::memory_order_acq_rel); }
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
  };

 private:
  static inline std::atomic<int> pending_{0};
};

}  // namespace arbook
