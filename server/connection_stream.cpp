/*
 * Puts timed waits and a small read buffer between a socket and the HTTP library. Reads hand out
 * buffered bytes first and go to the socket only when none are left. Writes are unbuffered and
 * first check that the peer is still connected. Both waits use WaitForSocket, and a wait that
 * fails in read or write sets timedOut_, which is never cleared.
 */
#include "server/connection_stream.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace arbook {

namespace {

constexpr std::size_t kBufferBytes = 4096;

// Whether the peer has not closed its end: a readable socket with nothing to peek at has
// seen the peer's FIN or an error.
bool PeerStillThere(int fd) {
  if (!WaitForSocket(fd, POLLIN, std::chrono::microseconds(0))) return true;
  char byte;
  // Peeking leaves the byte in place for the next read; a result of 0 means the peer has closed
  // its end.
  const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

}  // namespace

bool WaitForSocket(int fd, short events, std::chrono::microseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + timeout;
  while (true) {
    // Time left is taken from a fixed end, so signals cannot prolong the wait. Rounding up turns
    // 300 microseconds into 1 ms; rounding down would give 0 and poll would not wait.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

ConnectionStream::ConnectionStream(int fd, std::chrono::microseconds readTimeout,
                                   std::chrono::microseconds writeTimeout, Peer remote, Peer local)
    : fd_(fd),
      readTimeout_(readTimeout),
      writeTimeout_(writeTimeout),
      remote_(std::move(remote)),
      local_(std::move(local)),
      buffer_(kBufferBytes) {}

bool ConnectionStream::is_readable() const { return HasBuffered() || WaitForSocket(fd_, POLLIN, readTimeout_); }

bool ConnectionStream::is_writable() const {
  return WaitForSocket(fd_, POLLOUT, writeTimeout_) && PeerStillThere(fd_);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  if (!HasBuffered()) {
    if (!WaitForSocket(fd_, POLLIN, readTimeout_)) {
      timedOut_ = true;
      return -1;
    }
    // Large reads (request bodies) go straight to the caller.
    if (size >= buffer_.size()) {
      ssize_t n;
      do n = ::recv(fd_, ptr, size, 0);
      while (n < 0 && errno == EINTR);
      return n;
    }
    ssize_t n;
    do n = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return n;
    bufferOffset_ = 0;
    bufferSize_ = static_cast<std::size_t>(n);
  }
  // May return less than was asked: with 100 bytes buffered, a request for 200 gets 100 and the
  // caller reads again.
  const std::size_t count = std::min(size, bufferSize_ - bufferOffset_);
  std::memcpy(ptr, buffer_.data() + bufferOffset_, count);
  bufferOffset_ += count;
  return static_cast<ssize_t>(count);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  if (!WaitForSocket(fd_, POLLOUT, writeTimeout_)) {
    timedOut_ = true;
    return -1;
  }
  if (!PeerStillThere(fd_)) return -1;
  ssize_t n;
  // MSG_NOSIGNAL makes a closed connection an error return instead of a SIGPIPE that would end the
  // process. The count sent may be less than size.
  do n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  return n;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  ip = remote_.ip;
  port = remote_.port;
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  ip = local_.ip;
  port = local_.port;
}

}  // namespace arbook
