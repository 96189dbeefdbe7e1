/*
 * Keeps one process-wide sink, separate from the debug log's, and drops reported lines while none
 * is set.
 */
#include "platform/diagnostics.h"

namespace arbook {

namespace {
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace

void Diagnostics::Report(const std::string& line) {
  if (Sink()) Sink()(line);
}

void Diagnostics::SetSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }

}  // namespace arbook
