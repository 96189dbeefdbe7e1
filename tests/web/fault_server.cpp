/*
 * Reads one HTTP request per connection, records it and answers with the behaviour registered for
 * its path. An accept thread hands each connection to a worker thread, which replies once and then
 * closes the socket. A mutex guards the routes, the recorded requests and the worker list, so
 * routes can be set while the server runs. Every wait for input also watches a shared pipe, and
 * closing its write end in the destructor wakes all threads so they can be joined.
 */
#include "web/fault_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <tuple>

namespace arbook::test {

namespace {

// send may take only part of the data, so the loop advances until all is handed over. MSG_NOSIGNAL
// turns a write to a closed connection into an error return; otherwise SIGPIPE would end the test
// process.
bool SendAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
    if (w <= 0) return false;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool SendAll(int fd, const std::string& s) { return SendAll(fd, s.data(), s.size()); }

// Each header line in extra must bring its own line end, because the Connection line follows
// directly.
std::string Head(const char* status, const std::string& extra) {
  return std::string("HTTP/1.1 ") + status + "\r\n" + extra + "Connection: close\r\n\r\n";
}

std::string LengthHeader(std::size_t n) { return "Content-Length: " + std::to_string(n) + "\r\n"; }

std::size_t ContentLengthOf(const std::string& headers) {
  // Header names are case-insensitive; the clients under test send this spelling or lower case.
  for (const char* key : {"Content-Length:", "content-length:"}) {
    const std::size_t at = headers.find(key);
    // 15 is the length of "Content-Length:" with its colon. strtoul skips the space after it and
    // stops at the line end. Without the header the result is 0, meaning no body to wait for.
    if (at != std::string::npos) return std::strtoul(headers.c_str() + at + 15, nullptr, 10);
  }
  return 0;
}

}  // namespace

FaultServer::FaultServer() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, and getsockname below reads back which one it was.
  addr.sin_port = 0;
  socklen_t len = sizeof(addr);
  int pipeFds[2];
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      ::listen(listenFd_, 64) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
      ::pipe2(pipeFds, O_CLOEXEC) != 0) {
    throw std::runtime_error("fault server cannot listen");
  }
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  port_ = ntohs(addr.sin_port);
  // Started last, because the loop uses the socket and pipe descriptors set above.
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

FaultServer::~FaultServer() {
  // Closing the write end makes the pipe readable for every thread that watches it.
  ::close(wakeWrite_);
  // The accept thread is joined first so that no worker can be added after the list is taken.
  acceptThread_.join();
  std::vector<std::thread> workers;
  {
    // The lock covers only the swap. A worker may still need the mutex to record its request, so
    // joining while holding it could deadlock.
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& t : workers) t.join();
  ::close(wakeRead_);
  ::close(listenFd_);
}

void FaultServer::Serve(const std::string& path, Fault fault, std::string body) {
  std::lock_guard lock(mutex_);
  routes_[path] = {fault, std::move(body)};
}

std::string FaultServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<ReceivedRequest> FaultServer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

bool FaultServer::WaitReadable(int fd, int timeoutMs) const {
  pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  const int n = ::poll(fds, 2, timeoutMs);
  // Stopping wins over data that is ready. False means timeout, error or shutdown. A hang-up on fd
  // counts as readable, so the recv that follows reports the close.
  return n > 0 && (fds[1].revents == 0) && (fds[0].revents != 0);
}

void FaultServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) return;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Counted before the worker starts and lowered after the socket is closed, so a count of 0
    // means no accepted socket is still open.
    ++openConnections_;
    std::lock_guard lock(mutex_);
    workers_.emplace_back([this, fd] {
      Handle(fd);
      ::close(fd);
      --openConnections_;
    });
  }
}

void FaultServer::Handle(int fd) {
  std::string in;
  char buf[16384];
  std::size_t headerEnd;
  while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
    // The 5 s limit applies to each wait, not to the whole request. A request that never completes
    // is dropped without being recorded.
    if (!WaitReadable(fd, 5000)) return;
    const ssize_t r = ::recv(fd, buf, sizeof(buf), 0);
    if (r <= 0) return;
    in.append(buf, static_cast<std::size_t>(r));
  }
  ReceivedRequest req;
  // The 2 extra bytes keep the line end of the last header, so a search for a header with its line
  // end works for that one too.
  req.headers = in.substr(0, headerEnd + 2);
  const std::size_t sp1 = in.find(' ');
  const std::size_t sp2 = in.find(' ', sp1 + 1);
  req.method = in.substr(0, sp1);
  req.target = in.substr(sp1 + 1, sp2 - sp1 - 1);
  // The read that completed the headers may already hold part of the body. The loop below fetches
  // only the rest.
  req.body = in.substr(headerEnd + 4);
  const std::size_t want = ContentLengthOf(req.headers);
  while (req.body.size() < want) {
    if (!WaitReadable(fd, 5000)) return;
    const ssize_t r = ::recv(fd, buf, sizeof(buf), 0);
    if (r <= 0) return;
    req.body.append(buf, static_cast<std::size_t>(r));
  }

  Fault fault = Fault::Status404;
  std::string body = "no such path\n";
  {
    std::lock_guard lock(mutex_);
    // Recorded before any reply is sent, so a client that has its answer will find its request in
    // received().
    received_.push_back(req);
    const auto it = routes_.find(req.target);
    // The route is copied out under the lock, so slow or silent replies do not block other
    // connections. An unregistered path keeps the 404 set above.
    if (it != routes_.end()) std::tie(fault, body) = it->second;
  }
  const bool isHead = req.method == "HEAD";

  switch (fault) {
    case Fault::Ok:
      SendAll(fd, Head("200 OK", LengthHeader(body.size())));
      if (!isHead) SendAll(fd, body);
      break;
    case Fault::NoLength:
      SendAll(fd, Head("200 OK", ""));
      if (!isHead) SendAll(fd, body);
      break;
    case Fault::Status404:
      SendAll(fd, Head("404 Not Found", LengthHeader(body.size())) + body);
      break;
    case Fault::Status500:
      SendAll(fd, Head("500 Internal Server Error", LengthHeader(body.size())) + body);
      break;
    case Fault::DropMidBody: {
      SendAll(fd, Head("200 OK", LengthHeader(body.size())));
      SendAll(fd, body.data(), body.size() / 2);
      // A zero linger time turns the close into a reset.
      linger hard{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
      break;
    }
    case Fault::ShortBody:
      SendAll(fd, Head("200 OK", LengthHeader(body.size())));
      // A body of 600000 bytes is cut to 599990, and one of 10 bytes or fewer is not sent at all.
      SendAll(fd, body.data(), body.size() > 10 ? body.size() - 10 : 0);
      ::shutdown(fd, SHUT_WR);
      break;
    case Fault::NeverAnswer:
      // Waits for the client to close or the server to stop; reads count as nothing.
      while (WaitReadable(fd, -1)) {
        if (::recv(fd, buf, sizeof(buf), 0) <= 0) break;
      }
      break;
    case Fault::Trickle: {
      SendAll(fd, Head("200 OK", LengthHeader(body.size())));
      // Adding 1 keeps the piece above zero, so the loop moves on even for bodies under 16 bytes,
      // and it limits the reply to 16 pieces.
      const std::size_t piece = body.size() / 16 + 1;
      for (std::size_t at = 0; at < body.size(); at += piece) {
        if (!SendAll(fd, body.data() + at, std::min(piece, body.size() - at))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
      }
      break;
    }
    case Fault::Echo:
      SendAll(fd, Head("200 OK", LengthHeader(req.body.size())) + req.body);
      break;
  }
}

}  // namespace arbook::test
