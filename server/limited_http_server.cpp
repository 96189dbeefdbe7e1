#include "server/limited_http_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "server/connection_stream.h"
#include "server/socket_address.h"

namespace arbook {

namespace {

using std::chrono::microseconds;
using std::chrono::seconds;

// How often a connection waiting for its next request looks whether the server stops.
constexpr std::chrono::milliseconds kStopCheck(100);

const std::string& TooManyConnectionsAnswer() {
  static const std::string answer = [] {
    const std::string body = "Too many connections from this address.\n";
    return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }();
  return answer;
}

// Answers without waiting on the client: what does not fit in the socket's buffer now is
// dropped. What the client has already sent is read first, because closing a socket with
// unread bytes resets the connection and the client might lose the answer.
void Refuse(int fd) {
  char sink[4096];
  for (int i = 0; i < 16 && ::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0; ++i) {
  }
  const std::string& answer = TooManyConnectionsAnswer();
  (void)::send(fd, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

// Gives the address's count back however the connection ends.
class Entered {
 public:
  Entered(AddressLimit& limit, const std::string& address) : limit_(limit), address_(address) {}
  ~Entered() { limit_.Leave(address_); }
  Entered(const Entered&) = delete;
  Entered& operator=(const Entered&) = delete;

 private:
  AddressLimit& limit_;
  const std::string& address_;
};

}  // namespace

LimitedHttpServer::LimitedHttpServer(std::size_t maxConnectionsPerAddress) : limit_(maxConnectionsPerAddress) {}

bool LimitedHttpServer::process_and_close_socket(socket_t sock) {
  bool served = false;
  ConnectionStream::Peer remote, local;
  // A peer that is already gone has no address left to count; its socket is only closed.
  if (PeerAddressOf(sock, remote.ip, remote.port)) {
    if (limit_.Enter(remote.ip)) {
      const Entered entered(limit_, remote.ip);
      LocalAddressOf(sock, local.ip, local.port);
      ConnectionStream stream(sock, seconds(read_timeout_sec_) + microseconds(read_timeout_usec_),
                              seconds(write_timeout_sec_) + microseconds(write_timeout_usec_), remote, local);
      served = Serve(stream);
    } else {
      Refuse(sock);
    }
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

bool LimitedHttpServer::Serve(ConnectionStream& stream) {
  bool ok = false;
  for (std::size_t left = keep_alive_max_count_; left > 0 && WaitForRequest(stream); --left) {
    bool closed = false;
    ok = process_request(stream, left == 1, closed, nullptr);
    if (!ok || closed || stream.TimedOut()) break;
  }
  return ok;
}

bool LimitedHttpServer::WaitForRequest(const ConnectionStream& stream) const {
  if (stream.HasBuffered()) return svr_sock_ != INVALID_SOCKET;
  const auto end = std::chrono::steady_clock::now() + seconds(keep_alive_timeout_sec_);
  while (svr_sock_ != INVALID_SOCKET) {
    const auto left = end - std::chrono::steady_clock::now();
    if (left <= left.zero()) return false;
    const auto slice = std::min<std::chrono::steady_clock::duration>(left, kStopCheck);
    if (WaitForSocket(stream.socket(), POLLIN, std::chrono::duration_cast<microseconds>(slice))) return true;
  }
  return false;
}

}  // namespace arbook
