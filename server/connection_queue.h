#pragma once
// The server's task queue: every accepted connection gets a handler thread of its own, up to
// `maxConnections` at once (later ones wait in order). A fixed pool of workers would let a few
// hundred clients that connect and send nothing hold every worker until their read time-out,
// so that nobody else is answered; here they only hold their own threads, which the read
// time-out ends.
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace arbook {

class ConnectionQueue : public httplib::TaskQueue {
 public:
  explicit ConnectionQueue(std::size_t maxConnections);
  ~ConnectionQueue() override;

  void enqueue(std::function<void()> fn) override;
  // Runs what is queued, then waits until every handler has ended.
  void shutdown() override;

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<std::function<void()>> pending;
    std::size_t running = 0;
    std::size_t max = 1;
  };
  static void Handle(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
};

}  // namespace arbook
