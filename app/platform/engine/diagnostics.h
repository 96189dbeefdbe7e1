#pragma once
// Diagnostics: where backends and the engine report their own trouble. Off unless a host
// turns it on (--verbose); never the app's debug log.
#include <string>

#include "platform/engine/line_channel.h"

namespace arbook {

class Diagnostics {
 public:
  static void Report(const std::string& line) { channel_.Write(line); }
  static void SetSink(LineChannel::Sink sink) { channel_.SetSink(std::move(sink)); }

 private:
  static inline LineChannel channel_;
};

}  // namespace arbook
