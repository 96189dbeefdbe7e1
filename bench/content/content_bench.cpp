// Whole GETs and range GETs of a bundle by 64 concurrent kept-alive clients over loopback,
// from arbook-server and from Debian's nginx serving the same folder in the same run (sendfile
// on in both, one worker per processor in both). Prints throughput and p99 latency of each and
// the ratios against nginx.
//
//   bench_content [--seconds S] [--clients C]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/ratio.h"
#include "server/arbook_server.h"

// Runs a load comparison of two HTTP servers on one generated file and turns the figures into goal
// lines and an exit status. The program builds a temporary folder, starts its own server inside
// this process and nginx as a child, both on that folder, then measures them in alternation. Each
// measurement starts one thread per client; a thread holds a connection and repeats checked
// exchanges until a shared deadline, and the samples are merged after all threads have joined.
// Both servers must be up before measuring and stopped before the folder is deleted. The exit
// status is 0 only when every goal is met.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Used on both sides of the test: the generated file has exactly this size, and a whole GET is
// accepted only if its Content-Length equals it.
constexpr std::size_t kBundleBytes = 2u << 20;  // 2 MiB
constexpr std::size_t kRangeBytes = 64u << 10;

struct Args {
  double seconds = 3;
  int clients = 64;
};

// Binding to port 0 lets the kernel pick an unused port, and getsockname writes the choice back
// into the address. The socket is closed again so that nginx can bind the number itself.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Returns a connected descriptor that the caller must close, or -1 when the connection is refused
// or fails.
int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  // Turns off Nagle's algorithm, so a small request is sent at once and does not add a delay to
  // the measured latency.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// Debian's nginx as a plain child process, from a configuration written under `dir`.
class Nginx {
 public:
  // Returns true once the port accepts a connection. After a false return caused by the wait
  // running out, the child is still recorded, so the destructor stops it.
  bool Start(const fs::path& dir, const fs::path& root, int workers) {
    port_ = FreePort();
    const fs::path base = dir / "nginx";
    fs::create_directories(base / "temp");
    const fs::path conf = base / "nginx.conf";
    std::ofstream out(conf);
    // With the daemon mode off, the spawned process itself stays the nginx master, so pid_ remains
    // the right process to signal and wait for. The high keepalive_requests keeps nginx from
    // closing client connections in the middle of a run.
    out << "worker_processes " << workers << ";\n"
        << "daemon off;\nmaster_process on;\n"
        << "pid " << (base / "nginx.pid").string() << ";\n"
        << "error_log " << (base / "error.log").string() << " error;\n"
        << "events { worker_connections 4096; }\n"
        << "http {\n  access_log off;\n  sendfile on;\n  tcp_nopush off;\n  tcp_nodelay on;\n"
        << "  keepalive_requests 1000000;\n  keepalive_timeout 60s;\n"
        << "  client_body_temp_path " << (base / "temp/body").string() << ";\n"
        << "  proxy_temp_path " << (base / "temp/proxy").string() << ";\n"
        << "  fastcgi_temp_path " << (base / "temp/fastcgi").string() << ";\n"
        << "  uwsgi_temp_path " << (base / "temp/uwsgi").string() << ";\n"
        << "  scgi_temp_path " << (base / "temp/scgi").string() << ";\n"
        << "  default_type application/octet-stream;\n"
        << "  server {\n    listen 127.0.0.1:" << port_ << ";\n    root " << root.string() << ";\n  }\n}\n";
    // Flushes the configuration to disk before the child starts and reads it.
    out.close();
    std::vector<std::string> args = {"/usr/sbin/nginx", "-p", base.string(), "-e", (base / "error.log").string(), "-c",
                                     conf.string()};
    // The pointers refer to the strings in args, which must stay unchanged until posix_spawn
    // returns; the null pointer ends the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    // Polls by connecting: 200 tries with 20 ms pauses give nginx about 4 seconds to begin
    // listening.
    for (int i = 0; i < 200; ++i) {
      const int fd = Connect(port_);
      if (fd >= 0) {
        ::close(fd);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  ~Nginx() { Stop(); }
  // Can be called repeatedly: pid_ is reset after the child is reaped, so the destructor does
  // nothing after an explicit stop and cannot signal a reused process id.
  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

struct Result {
  double bytesPerSecond = 0;
  double requestsPerSecond = 0;
  double p99 = 0;  // seconds
  long errors = 0;
};

// One kept-alive client: sends a request, reads the head and exactly Content-Length bytes.
bool Exchange(int fd, const std::string& request, int wantStatus, std::size_t wantLength, std::vector<char>& buf) {
  // MSG_NOSIGNAL makes a connection closed by the server an ordinary failure here instead of a
  // SIGPIPE that would end the whole program.
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return false;
  std::string head;
  std::size_t bodyHave = 0;
  while (true) {
    const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
    if (n <= 0) return false;
    head.append(buf.data(), static_cast<std::size_t>(n));
    const std::size_t end = head.find("\r\n\r\n");
    if (end != std::string::npos) {
      // The read that completes the head may already carry body bytes. If 1000 bytes have arrived
      // and the blank line starts at 196, the head takes 200 and 800 count as body.
      bodyHave = head.size() - end - 4;
      head.resize(end + 4);
      break;
    }
  }
  // The status code follows the nine characters of "HTTP/1.1 ", so atoi starts at its first digit.
  if (std::atoi(head.c_str() + 9) != wantStatus) return false;
  std::size_t at = head.find("Content-Length: ");
  if (at == std::string::npos) at = head.find("content-length: ");
  if (at == std::string::npos || std::stoull(head.substr(at + 16)) != wantLength) return false;
  while (bodyHave < wantLength) {
    // Never asks for more than the rest of this body, which leaves the connection positioned at
    // the next response.
    const ssize_t n = ::recv(fd, buf.data(), std::min(buf.size(), wantLength - bodyHave), 0);
    if (n <= 0) return false;
    bodyHave += static_cast<std::size_t>(n);
  }
  return bodyHave == wantLength;
}

Result Measure(int port, bool ranges, const Args& args) {
  std::atomic<long> requests{0}, errors{0};
  std::atomic<unsigned long long> bytes{0};
  // One vector per client, all created before the threads start, so each thread appends to its own
  // without a lock.
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(args.clients));
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(args.seconds));
  std::vector<std::thread> threads;
  for (int c = 0; c < args.clients; ++c) {
    threads.emplace_back([&, c] {
      // Fixed seeds, different per client, give both servers the same sequence of range offsets.
      std::mt19937_64 rng(static_cast<unsigned>(c) + 1);
      std::vector<char> buf(256 * 1024);
      int fd = Connect(port);
      auto& mine = latencies[static_cast<std::size_t>(c)];
      while (fd >= 0 && Clock::now() < end) {
        std::string request = "GET /bk/Video_BK HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        std::size_t length = kBundleBytes;
        if (ranges) {
          // The largest start is 2097152 - 65536 - 1 = 2031615, so the last byte asked for is
          // 2097150. Each range lies inside the file and a full 65536 bytes can be expected.
          const std::size_t first = rng() % (kBundleBytes - kRangeBytes);
          request += "Range: bytes=" + std::to_string(first) + "-" + std::to_string(first + kRangeBytes - 1) + "\r\n";
          length = kRangeBytes;
        }
        request += "\r\n";
        const auto a = Clock::now();
        if (!Exchange(fd, request, ranges ? 206 : 200, length, buf)) {
          // After a failure unread bytes may remain on the connection, so it is replaced. The
          // failed request adds no latency sample or bytes, and a failed reconnect ends this
          // client's loop.
          ++errors;
          ::close(fd);
          fd = Connect(port);
          continue;
        }
        mine.push_back(std::chrono::duration<double>(Clock::now() - a).count());
        ++requests;
        bytes += length;
      }
      if (fd >= 0) ::close(fd);
    });
  }
  for (auto& t : threads) t.join();
  std::vector<double> all;
  for (auto& v : latencies) all.insert(all.end(), v.begin(), v.end());
  Result r;
  r.errors = errors;
  r.requestsPerSecond = static_cast<double>(requests) / args.seconds;
  r.bytesPerSecond = static_cast<double>(bytes) / args.seconds;
  if (!all.empty()) {
    // The index is always below the size: 1000 samples give 990, a single one gives 0. nth_element
    // puts the right value there without sorting everything.
    const std::size_t k = all.size() * 99 / 100;
    std::nth_element(all.begin(), all.begin() + static_cast<long>(k), all.end());
    r.p99 = all[k];
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  // Options are read as flag and value pairs; a last flag without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--seconds") args.seconds = std::atof(argv[i + 1]);
    if (a == "--clients") args.clients = std::atoi(argv[i + 1]);
  }
  if (!fs::exists("/usr/sbin/nginx")) {
    std::fprintf(stderr, "bench_content: Debian's nginx (/usr/sbin/nginx) is not installed\n");
    return 1;
  }
  char tmpl[] = "/tmp/arbook-bench-content-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  const fs::path dir = tmpl;
  // nginx's workers run as an unprivileged user when started as root; they must read the files.
  ::chmod(dir.c_str(), 0755);
  fs::create_directories(dir / "bk");
  ::chmod((dir / "bk").c_str(), 0755);
  {
    // The fixed seed produces the same file contents in every run.
    std::mt19937 rng(7);
    std::string bundle(kBundleBytes, '\0');
    for (auto& c : bundle) c = static_cast<char>(rng());
    std::ofstream(dir / "bk" / "Video_BK", std::ios::binary) << bundle;
    ::chmod((dir / "bk" / "Video_BK").c_str(), 0644);
  }
  // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one.
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::printf("bundle %zu bytes, ranges %zu bytes, %d clients, %.1f s each, %u workers each (nproc %u)\n",
              kBundleBytes, kRangeBytes, args.clients, args.seconds, workers, workers);

  arbook::ServerOptions options;
  options.content = dir;
  options.db = (dir / "accounts.db").string();
  // All clients connect from the same loopback address, so the limit is scaled with their number:
  // 64 clients give 256.
  options.maxConnectionsPerAddress = 4 * args.clients;
  options.keepAliveTimeoutSeconds = 60;
  options.ioThreads = static_cast<int>(workers);
  arbook::ArbookServer ours(options);
  if (const arbook::ErrorOr<void> started = ours.Start(); !started) {
    const std::string error = started.error().message();
    std::fprintf(stderr, "bench_content: %s\n", error.c_str());
    return 1;
  }
  Nginx nginx;
  if (!nginx.Start(dir, dir, static_cast<int>(workers))) {
    std::fprintf(stderr, "bench_content: nginx did not start (see %s)\n", (dir / "nginx/error.log").c_str());
    return 1;
  }

  bool ok = true;
  for (const bool ranges : {false, true}) {
    const char* kind = ranges ? "range" : "whole";
    // The warm-up results are discarded.
    Args warm = args;
    warm.seconds = 0.5;
    Measure(ours.port(), ranges, warm);
    Measure(nginx.port(), ranges, warm);
    // In turns, twice each, so both see the same machine; the better run of each counts.
    Result o, n;
    for (int round = 0; round < 2; ++round) {
      const Result a = Measure(ours.port(), ranges, args);
      const Result b = Measure(nginx.port(), ranges, args);
      // The whole result is taken over, so the latency and error count printed later belong to the
      // run with the best throughput.
      if (a.bytesPerSecond > o.bytesPerSecond) o = a;
      if (b.bytesPerSecond > n.bytesPerSecond) n = b;
    }
    if (o.errors || n.errors) std::printf("%s: errors ours %ld nginx %ld\n", kind, o.errors, n.errors);
    bench::PrintPair(std::string(kind) + " GET throughput", o.bytesPerSecond / 1e6, "nginx", n.bytesPerSecond / 1e6,
                     "MB/s");
    bench::PrintPair(std::string(kind) + " GET requests", o.requestsPerSecond, "nginx", n.requestsPerSecond, "1/s");
    bench::PrintPair(std::string(kind) + " GET p99 latency", o.p99 * 1e3, "nginx", n.p99 * 1e3, "ms");
    // The &= does not short-circuit, so each goal line is printed even after an earlier miss.
    ok &= bench::Ratio(std::string("content_throughput_vs_nginx_") + kind, o.bytesPerSecond / n.bytesPerSecond, ">=",
                       0.8);
    ok &= bench::Ratio(std::string("content_p99_vs_nginx_") + kind, o.p99 / n.p99, "<=", 1.5);
  }
  ours.Stop();
  nginx.Stop();
  // With an error_code, a failed cleanup neither throws nor changes the exit status.
  std::error_code ec;
  fs::remove_all(dir, ec);
  return ok ? 0 : 1;
}
