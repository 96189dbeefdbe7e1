#pragma once
// The HTTP/1.1 front of arbook-server: event-driven on Asio, a few I/O threads for every
// connection, so that an idle or slow connection holds only its socket, its buffer and a
// timer. Connections are bounded per client address and in total (past either bound a
// connection is answered 503 and closed at once). Requests are parsed with Beast's parser
// under the limits of HttpLimits; routes answer through a callback, and slow work (password
// hashes, the account store) runs on a pool of its own, never on an I/O thread.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/error_or.h"
#include "server/address_limit.h"
#include "server/http_limits.h"
#include "server/http_message.h"

namespace boost::asio {
class io_context;
}

namespace arbook {

struct HttpFrontState;
class HttpConnection;

class HttpFront {
 public:
  HttpFront(HttpLimits limits, std::size_t maxConnections, std::size_t maxConnectionsPerAddress, unsigned ioThreads);
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Routes, added before Start. A GET route answers HEAD too (the body is left out). A
  // prefix route takes every path that starts with `path`.
  void Route(const std::string& method, const std::string& path, bool prefix, HttpHandler handler);

  // Listens on host:port (0: a free port), or says why it cannot.
  ErrorOr<void> Start(const std::string& host, int port);
  // Closes the listener and every connection and waits for the I/O threads.
  void Stop();
  int port() const { return port_; }

  // Runs `fn` on an I/O thread after `delay`, without holding any thread meanwhile (not at
  // all once the front stops).
  void After(std::chrono::milliseconds delay, std::function<void()> fn);

  // For the connections.
  const HttpLimits& limits() const { return limits_; }
  void Dispatch(HttpRequest& request, HttpReply reply) const;
  void Left(HttpConnection* connection, const std::string& address);

 private:
  struct RouteEntry {
    std::string method, path;
    bool prefix;
    HttpHandler handler;
  };
  void Accept();

  HttpLimits limits_;
  std::size_t maxConnections_;
  unsigned ioThreads_;
  AddressLimit perAddress_;
  std::atomic<std::size_t> live_{0};
  std::vector<RouteEntry> routes_;
  std::unique_ptr<HttpFrontState> state_;
  std::vector<std::thread> threads_;
  int port_ = 0;
};

}  // namespace arbook
