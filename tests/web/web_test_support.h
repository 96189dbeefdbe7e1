#pragma once
// Shared pieces of the web tests: a scratch folder, file helpers, a bounded poll loop and a
// raw HTTP exchange for requests no well-behaved client would send.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/web_request.h"

namespace arbook::test {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string RandomBytes(std::size_t n, unsigned seed);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);
// File names in a folder, sorted; empty when the folder does not exist.
std::vector<std::string> ListFolder(const std::filesystem::path& folder);

// Polls the client like the engine does, once per short frame, until the request is done or
// the deadline passes. Returns whether it finished.
bool PollUntilDone(WebClient& client, const WebRequest& request,
                   std::chrono::milliseconds deadline = std::chrono::seconds(5));

// Polls the client once per short frame until `condition` holds or the deadline passes;
// for effects the transfer thread brings about shortly after a request was given up.
template <class Condition>
bool PollUntil(WebClient& client, Condition condition,
               std::chrono::milliseconds deadline = std::chrono::seconds(3)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Sends `request` as is to 127.0.0.1:port and returns everything the server answers until
// it closes the connection.
std::string RawExchange(int port, const std::string& request);

// A connection to 127.0.0.1:port from the loopback address `source` (Linux routes all of
// 127/8 on the loopback device), or -1.
int ConnectFrom(const std::string& source, int port);
// RawExchange from the loopback address `source`.
std::string RawExchangeFrom(const std::string& source, int port, const std::string& request);

// A port on 127.0.0.1 where nothing listens (bound once, then released).
int UnusedPort();

}  // namespace arbook::test
