#pragma once
// The one thread that owns the process's OpenGL ES 3 context (EGL without a surface). All GL
// calls of the 3D drawing run on it, handed over one task at a time by the main thread, which
// waits for each (or works beside it, then waits); so the host's own GL (a window's renderer)
// keeps its context untouched on the main thread. The thread and its context are made once
// and kept for the process's life: Mesa's software rasteriser leaves compiled code behind
// each context it ends.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "platform/engine/error_or.h"

namespace arbook::gles {

class GlThread {
 public:
  // The running GL thread (never null), or why no context can start.
  static ErrorOr<GlThread*> Shared();

  // Runs task on the GL thread and returns when it has finished.
  void Run(std::function<void()> task);
  // Starts task on the GL thread and returns at once, so the caller can work beside it; Wait
  // returns when it has finished. The task is kept by the thread until then, so a lambda
  // made in the call stays alive; what it captures by reference must outlive Wait.
  void Post(std::function<void()> task);
  void Wait();

 private:
  GlThread() = default;
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::function<void()> task_;  // posted, not yet finished
  bool pending_ = false;
  bool started_ = false;
  std::string error_;
};

}  // namespace arbook::gles
