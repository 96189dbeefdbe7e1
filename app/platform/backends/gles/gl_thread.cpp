/*
 * Runs OpenGL work on one detached thread that makes the context and then takes tasks through a
 * single slot. pending_ is true from Post until the task has run and been destroyed; wake_ tells
 * the thread, while finished_ tells callers, for the start-up as well. mutex_ guards the slot but
 * is not held while a task runs. A task must not call Run, Post or Wait itself, since it would
 * wait for its own end.
 */
#include "platform/backends/gles/gl_thread.h"

#include <memory>
#include <thread>

#include "platform/backends/gles/egl_context.h"

namespace arbook::gles {

ErrorOr<GlThread*> GlThread::Shared() {
  static GlThread* shared = [] {
    auto* t = new GlThread();
    std::unique_lock<std::mutex> lock(t->mutex_);
    std::thread([t] { t->Loop(); }).detach();
    t->finished_.wait(lock, [t] { return t->started_; });
    return t;
  }();
  if (!shared->error_.empty()) return Error(shared->error_);
  return shared;
}

void GlThread::Loop() {
  // Kept for the process's life, like the thread.
  ErrorOr<std::unique_ptr<EglContext>> created = EglContext::Create();
  EglContext* context = created ? std::move(created).value().release() : nullptr;
  std::unique_lock<std::mutex> lock(mutex_);
  // An empty error_ is how Shared recognises success, so a failure without a message gets words
  // here.
  error_ = context ? std::string()
                   : (created.error().message().empty() ? std::string("no OpenGL ES 3 context") : created.error().message());
  started_ = true;
  finished_.notify_all();
  if (!context) return;
  for (;;) {
    wake_.wait(lock, [this] { return pending_; });
    std::function<void()> task = std::move(task_);
    task_ = nullptr;
    lock.unlock();
    if (task) task();
    // What the task captured goes before the caller hears it has finished.
    task = nullptr;
    lock.lock();
    pending_ = false;
    finished_.notify_all();
  }
}

void GlThread::Run(std::function<void()> task) {
  Post(std::move(task));
  Wait();
}

void GlThread::Post(std::function<void()> task) {
  std::unique_lock<std::mutex> lock(mutex_);
  // One caller at a time: the main thread.
  finished_.wait(lock, [this] { return !pending_; });
  task_ = std::move(task);
  pending_ = true;
  wake_.notify_one();
}

void GlThread::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [this] { return !pending_; });
}

}  // namespace arbook::gles
