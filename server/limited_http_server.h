#pragma once
// The HTTP server with a bound on live connections per client address. A connection from an
// address that already has the most it may is answered 503 at once (when the answer fits in
// the socket's buffer) and closed, so that one client cannot take every handler; the others
// are served like the library's own server does, one request after another on a kept-alive
// connection.
#include <httplib.h>

#include <cstddef>

#include "server/address_limit.h"

namespace arbook {

class ConnectionStream;

class LimitedHttpServer : public httplib::Server {
 public:
  explicit LimitedHttpServer(std::size_t maxConnectionsPerAddress);

 private:
  bool process_and_close_socket(socket_t sock) override;
  bool Serve(ConnectionStream& stream);
  // Waits for the next request's first bytes for at most the keep-alive time; false when it
  // runs out, the peer is gone or the server stops.
  bool WaitForRequest(const ConnectionStream& stream) const;

  AddressLimit limit_;
};

}  // namespace arbook
