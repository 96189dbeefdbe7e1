#pragma once
// What one connection may take from the server: bytes and time per request. Past a bound
// the request is answered 431, 413 or 408 and the connection closes.
#include <chrono>
#include <cstddef>

namespace arbook {

struct HttpLimits {
  std::size_t maxHeaderBytes = 8 * 1024;  // request line and header fields together
  std::size_t maxBodyBytes = 8 * 1024;
  // From a request's first byte to the end of its header.
  std::chrono::milliseconds headerTime{10000};
  // The body may take this long plus its declared length at the minimum rate.
  std::chrono::milliseconds bodyBaseTime{10000};
  std::size_t minBodyBytesPerSecond = 1024;
  // Wait for the next request on a kept-alive (or new) connection.
  std::chrono::milliseconds keepAliveTime{1000};
  // Longest wait for the client to take more of an answer.
  std::chrono::milliseconds writeTime{10000};
  // How long a closing connection keeps reading what the client still sends, so that the
  // client reads the answer rather than a reset.
  std::chrono::milliseconds lingerTime{2000};
};

}  // namespace arbook
