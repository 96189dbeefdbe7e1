#pragma once
// One accepted connection as the HTTP library's stream: reads and writes wait for the socket
// at most the configured time-outs, and the addresses are the ones the server counted.
#include <httplib.h>

#include <chrono>
#include <string>
#include <vector>

namespace arbook {

class ConnectionStream : public httplib::Stream {
 public:
  struct Peer {
    std::string ip;
    int port = 0;
  };

  ConnectionStream(int fd, std::chrono::microseconds readTimeout, std::chrono::microseconds writeTimeout,
                   Peer remote, Peer local);

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return fd_; }

  // Bytes already read from the socket and not yet handed out (the start of a pipelined
  // request), which waiting on the socket would not see.
  bool HasBuffered() const { return bufferOffset_ < bufferSize_; }
  // Whether a read or write ran out of time. The library answers a request cut short by a
  // read time-out and would then wait for the next one on the same connection, where the rest
  // of the cut request would be read as a new one.
  bool TimedOut() const { return timedOut_; }

 private:
  int fd_;
  std::chrono::microseconds readTimeout_;
  std::chrono::microseconds writeTimeout_;
  Peer remote_;
  Peer local_;
  // The library reads a request line one byte at a time; this saves a system call for each.
  std::vector<char> buffer_;
  std::size_t bufferOffset_ = 0;
  std::size_t bufferSize_ = 0;
  bool timedOut_ = false;
};

// Waits until `fd` has one of `events` (POLLIN, POLLOUT) or an error or hang-up to report, at
// most `timeout`. Returns false on time-out or failure.
bool WaitForSocket(int fd, short events, std::chrono::microseconds timeout);

}  // namespace arbook
