/*
 * Gives the web tests scratch folders, repeatable file contents, a bounded wait for a request and
 * blocking sockets on the loopback address. The raw exchanges share one path: a connect helper
 * returns an open descriptor, and SendAndReadAll sends the request on it, collects the answer and
 * closes it. ConnectFrom hands its descriptor to the caller instead, who then has to close it.
 * Setup failures in ScratchDir and the raw exchanges throw, while ConnectFrom reports them as -1.
 */
#include "web/web_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace arbook::test {

ScratchDir::ScratchDir() {
  // mkdtemp replaces the six X characters in place, so the template needs a writable string, and
  // the name is read back from it.
  std::string pattern = (std::filesystem::temp_directory_path() / "arbook-web-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string RandomBytes(std::size_t n, unsigned seed) {
  // The standard fixes the output of mt19937, so one seed gives the same bytes on each run.
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> ListFolder(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened sets ec and ends the loop before its first step, which yields
  // an empty list.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  // Directory iteration has no specified order, so tests can compare names only after sorting.
  std::sort(names.begin(), names.end());
  return names;
}

bool PollUntilDone(WebClient& client, const WebRequest& request,
                   std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!request.done()) {
    // Checked before polling, so a zero deadline returns false without a poll, though a request
    // already done still gives true.
    if (std::chrono::steady_clock::now() >= end) return false;
    client.Poll();
    // Asks again after Poll so that a finished request does not cost another sleep.
    if (!request.done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

namespace {

int ConnectLoopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port));
  }
  return fd;
}

// Everything the server sends on `fd` until it closes the connection (at most a few seconds).
std::string SendAndReadAll(int fd, const std::string& request) {
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  char buf[8192];
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    // Waits in slices of 100 ms so that a silent server cannot hold the loop past the five
    // seconds.
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t r = ::recv(fd, buf, sizeof(buf), 0);
    // Zero means the server closed its side and a negative value an error; both end the answer
    // with what has arrived so far.
    if (r <= 0) break;
    answer.append(buf, static_cast<std::size_t>(r));
  }
  ::close(fd);
  return answer;
}

}  // namespace

std::string RawExchange(int port, const std::string& request) {
  return SendAndReadAll(ConnectLoopback(port), request);
}

int ConnectFrom(const std::string& source, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // The port stays zero, so bind fixes only the source address and the kernel picks the port.
  sockaddr_in from{};
  from.sin_family = AF_INET;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string RawExchangeFrom(const std::string& source, int port, const std::string& request) {
  const int fd = ConnectFrom(source, port);
  if (fd < 0) throw std::runtime_error("cannot connect from " + source + " to 127.0.0.1:" + std::to_string(port));
  return SendAndReadAll(fd, request);
}

int UnusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port zero asks the kernel for a free port, which getsockname then reads back into addr.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace arbook::test
