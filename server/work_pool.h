#pragma once
// A fixed set of threads for the slow parts of a request (password hashes, the account
// store), so that the I/O threads never wait on them. The queue is bounded: past it a task
// is refused and the caller answers at once that the server is busy.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace arbook {

class WorkPool {
 public:
  WorkPool(unsigned threads, std::size_t maxQueued);
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // False when the queue is full or the pool stopped; `task` is then not run.
  bool Post(std::function<void()> task);
  // Lets running tasks end, drops the queued ones and joins the threads.
  void Stop();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  std::size_t maxQueued_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace arbook
