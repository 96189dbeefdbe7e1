#pragma once
// The platform's debug log: the app writes its few lines here; the host decides where they
// go (the driver prints them as "log: LINE").
#include <string>

#include "platform/engine/line_channel.h"

namespace arbook {

class DebugLog {
 public:
  static void Log(const std::string& line) { channel_.Write(line); }
  static void SetSink(LineChannel::Sink sink) { channel_.SetSink(std::move(sink)); }

 private:
  static inline LineChannel channel_;
};

}  // namespace arbook
