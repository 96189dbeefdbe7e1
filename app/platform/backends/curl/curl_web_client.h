#pragma once
// libcurl backend of the web-request service (WebClient).
//
// Implements:
//   - HEAD, GET into memory, GET streamed into a temp file renamed into place when complete,
//     and application/x-www-form-urlencoded POST;
//   - one curl multi handle run by a worker thread, which also writes and lands the files;
//     Poll() on the main thread hands requests over and mirrors their state, never waiting
//     for the network or the disk (a frame-polled transfer would only move what the socket
//     buffers hold between frames, and landing a large file can take most of a second);
//   - per-request timeout, a connect timeout and a stall limit, so no transfer hangs;
//   - redirects over http and https only; no proxy for loopback addresses;
//   - requests dropped by their owners are aborted and freed at the next Poll().
// Not implemented: uploads other than forms, cookies, custom request headers, TLS settings.
#include <cstdint>
#include <memory>

#include "platform/services/web_request.h"

namespace arbook {

struct CurlWebClientOptions {
  double connectTimeoutSeconds = 15;
  // A transfer that receives less than one byte per second for this long fails (whole seconds).
  long stallSeconds = 30;
  // Receive buffer of each transfer.
  long bufferBytes = 512L << 10;
  // Largest body kept in memory (Get, PostForm); a longer answer fails.
  std::uint64_t maxMemoryBody = 1ull << 30;
};

// Null when libcurl cannot be set up.
std::unique_ptr<WebClient> CreateCurlWebClient(const CurlWebClientOptions& options = {});

}  // namespace arbook
