/*
 * Keeps one process-wide sink and hands it each logged line; while no sink is set, lines are
 * dropped.
 */
#include "platform/debug_log.h"

namespace arbook {

namespace {
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace

void DebugLog::Log(const std::string& line) {
  if (Sink()) Sink()(line);
}

void DebugLog::SetSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }

}  // namespace arbook
