#pragma once
// libcurl backend of the web-request service (WebClient).
//
// Implements:
//   - HEAD, GET into memory, GET streamed into a temp file renamed into place when complete,
//     and application/x-www-form-urlencoded POST;
//   - one curl multi handle driven from Poll() on the main thread, never blocking: Poll()
//     keeps reading while data is waiting, for at most `pollBudgetSeconds`;
//   - per-request timeout, a connect timeout and a stall limit, so no transfer hangs;
//   - redirects over http and https only; no proxy for loopback addresses;
//   - requests dropped by their owners are aborted and freed at the next Poll().
// Not implemented: uploads other than forms, cookies, custom request headers, TLS settings.
#include <cstdint>
#include <memory>

#include "platform/web_request.h"

namespace arbook {

struct CurlWebClientOptions {
  double connectTimeoutSeconds = 15;
  // A transfer that receives less than one byte per second for this long fails (whole seconds).
  long stallSeconds = 30;
  // Receive buffer of each transfer; large, so one Poll() per frame keeps up with a fast link.
  long bufferBytes = 4L << 20;
  // Longest time one Poll() keeps draining data that is already waiting.
  double pollBudgetSeconds = 0.004;
  // Largest body kept in memory (Get, PostForm); a longer answer fails.
  std::uint64_t maxMemoryBody = 1ull << 30;
};

// Null when libcurl cannot be set up.
std::unique_ptr<WebClient> CreateCurlWebClient(const CurlWebClientOptions& options = {});

}  // namespace arbook
