#pragma once
// A small HTTP server on raw sockets that misbehaves on purpose: error statuses, connections
// dropped or closed early in the body, answers that never come, bodies sent slowly. Each path
// is given one behaviour; every connection is served on its own thread.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace arbook::test {

enum class Fault {
  Ok,           // 200 with Content-Length and the whole body
  NoLength,     // 200 without Content-Length; the body ends when the connection closes
  Status404,
  Status500,
  DropMidBody,  // Content-Length, half the body, then a reset
  ShortBody,    // Content-Length, all but the last bytes, then an orderly close
  NeverAnswer,  // reads the request and says nothing until the client goes away
  Trickle,      // the body in small pieces with pauses, for progress
  Echo,         // 200 whose body is the request's body
};

struct ReceivedRequest {
  std::string method;
  std::string target;
  std::string headers;  // raw header block
  std::string body;
};

class FaultServer {
 public:
  FaultServer();
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  void Serve(const std::string& path, Fault fault, std::string body = {});
  std::string Url(const std::string& path) const;
  int port() const { return port_; }

  std::vector<ReceivedRequest> received() const;
  int openConnections() const { return openConnections_.load(); }

 private:
  void AcceptLoop();
  void Handle(int fd);
  bool WaitReadable(int fd, int timeoutMs) const;

  int listenFd_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  int port_ = 0;
  std::thread acceptThread_;
  mutable std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::map<std::string, std::pair<Fault, std::string>> routes_;
  std::vector<ReceivedRequest> received_;
  std::atomic<int> openConnections_{0};
};

}  // namespace arbook::test
