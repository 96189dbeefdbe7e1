#pragma once
// A channel of text lines that a host routes somewhere (or nowhere): the debug log and the
// diagnostics channel are two of them.
#include <functional>
#include <string>

namespace arbook {

class LineChannel {
 public:
  using Sink = std::function<void(const std::string&)>;
  void Write(const std::string& line) const {
    if (sink_) sink_(line);
  }
  void SetSink(Sink sink) { sink_ = std::move(sink); }

 private:
  Sink sink_;
};

}  // namespace arbook
