#pragma once
// A channel of text lines that a host routes somewhere (or nowhere): the debug log and the
// diagnostics channel are two of them. Decoder and loader threads write while a host or a test
// sets the sink, so both are safe from any thread.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace arbook {

class LineChannel {
 public:
  using Sink = std::function<void(const std::string&)>;

  // Hands the line to the sink, one line at a time. The sink runs on a copy of its pointer, so
  // a sink that sets its own channel's sink is not destroyed under itself.
  void Write(const std::string& line) const {
    std::lock_guard lock(mutex_);
    if (const std::shared_ptr<const Sink> sink = sink_) (*sink)(line);
  }

  // Waits for a line being handed to the old sink: once this returns, the old sink is not
  // called again and whatever it captured may go.
  void SetSink(Sink sink) {
    std::shared_ptr<const Sink> next = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
    std::lock_guard lock(mutex_);
    sink_.swap(next);
  }

 private:
  // Recursive: a sink may write to its own channel.
  mutable std::recursive_mutex mutex_;
  std::shared_ptr<const Sink> sink_;
};

}  // namespace arbook
