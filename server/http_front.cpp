#include "server/http_front.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "server/http_connection.h"
#include "server/socket_address.h"

namespace arbook {

namespace asio = boost::asio;
using boost::system::error_code;

// One event loop per I/O thread, each run by that thread alone (as one worker process of a
// classic server is), so that no loop is contended; the listener and the delays live on the
// first. Connections are dealt to the loops in turn.
struct HttpFrontState {
  explicit HttpFrontState(unsigned loops) {
    for (unsigned i = 0; i < loops; ++i) {
      ios.push_back(std::make_unique<asio::io_context>(1));
      work.emplace_back(ios.back()->get_executor());
    }
    acceptor.emplace(*ios.front());
    retry.emplace(*ios.front());
  }
  asio::io_context& first() { return *ios.front(); }
  std::vector<std::unique_ptr<asio::io_context>> ios;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
  std::optional<asio::ip::tcp::acceptor> acceptor;
  std::optional<asio::steady_timer> retry;
  std::size_t next = 0;
  std::mutex mutex;
  bool stopped = false;
  std::unordered_map<HttpConnection*, std::weak_ptr<HttpConnection>> connections;
  std::unordered_set<std::shared_ptr<asio::steady_timer>> timers;
};

namespace {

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

// Every connection is a descriptor; the soft limit is often far below what the total
// bound allows.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

HttpFront::HttpFront(HttpLimits limits, std::size_t maxConnections, std::size_t maxConnectionsPerAddress,
                     unsigned ioThreads)
    : limits_(limits),
      maxConnections_(maxConnections > 0 ? maxConnections : 1),
      ioThreads_(ioThreads > 0 ? ioThreads : std::max(1u, std::thread::hardware_concurrency())),
      perAddress_(maxConnectionsPerAddress),
      state_(std::make_unique<HttpFrontState>(ioThreads_)) {}

HttpFront::~HttpFront() { Stop(); }

void HttpFront::Route(const std::string& method, const std::string& path, bool prefix, HttpHandler handler) {
  routes_.push_back(RouteEntry{method, path, prefix, std::move(handler)});
}

ErrorOr<void> HttpFront::Start(const std::string& host, int port) {
  if (!threads_.empty() || !state_) return Error("already started");
  error_code ec;
  asio::ip::tcp::resolver resolver(state_->first());
  const auto endpoints = resolver.resolve(host, std::to_string(port), asio::ip::tcp::resolver::passive, ec);
  auto& acceptor = *state_->acceptor;
  if (!ec && !endpoints.empty()) {
    const auto endpoint = endpoints.begin()->endpoint();
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(SOMAXCONN, ec);
  } else if (!ec) {
    ec = asio::error::host_not_found;
  }
  if (ec) {
    Error error("cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message());
    acceptor.close(ec);
    return error;
  }
  port_ = acceptor.local_endpoint(ec).port();
  RaiseDescriptorLimit();
  // sendfile to a socket the client closed raises SIGPIPE, which has no per-call opt-out.
  ::signal(SIGPIPE, SIG_IGN);
  Accept();
  for (auto& io : state_->ios) threads_.emplace_back([&io = *io] { io.run(); });
  return Ok();
}

void HttpFront::Accept() {
  asio::io_context& loop = *state_->ios[state_->next++ % state_->ios.size()];
  state_->acceptor->async_accept(loop, [this](const error_code& ec, asio::ip::tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !state_->acceptor->is_open()) return;
    if (ec) {
      // Out of descriptors (or a connection reset before it was taken): try again shortly
      // rather than spin.
      state_->retry->expires_after(std::chrono::milliseconds(50));
      state_->retry->async_wait([this](const error_code& e) {
        if (!e) Accept();
      });
      return;
    }
    std::string ip;
    int peerPort = 0;
    const int fd = socket.native_handle();
    // A peer that is already gone has no address left to count; its socket is only closed.
    if (PeerAddressOf(fd, ip, peerPort)) {
      if (live_.fetch_add(1) >= maxConnections_) {
        --live_;
        Refuse(fd);
      } else if (!perAddress_.Enter(ip)) {
        --live_;
        Refuse(fd);
      } else {
        auto connection = std::make_shared<HttpConnection>(std::move(socket), *this, ip);
        {
          std::lock_guard lock(state_->mutex);
          state_->connections.emplace(connection.get(), connection);
        }
        asio::post(connection->executor(), [connection] { connection->Start(); });
      }
    }
    Accept();
  });
}

void HttpFront::Left(HttpConnection* connection, const std::string& address) {
  {
    std::lock_guard lock(state_->mutex);
    state_->connections.erase(connection);
  }
  perAddress_.Leave(address);
  --live_;
}

void HttpFront::After(std::chrono::milliseconds delay, std::function<void()> fn) {
  std::lock_guard lock(state_->mutex);
  if (state_->stopped) return;
  auto timer = std::make_shared<asio::steady_timer>(state_->first(), delay);
  state_->timers.insert(timer);
  timer->async_wait([this, timer, fn = std::move(fn)](const error_code& ec) {
    {
      std::lock_guard lock(state_->mutex);
      state_->timers.erase(timer);
    }
    if (!ec) fn();
  });
}

void HttpFront::Dispatch(HttpRequest& request, HttpReply reply) const {
  std::string allowed;
  for (const RouteEntry& route : routes_) {
    const bool pathMatches = route.prefix ? request.path.rfind(route.path, 0) == 0 : request.path == route.path;
    if (!pathMatches) continue;
    if (route.method == request.method || (route.method == "GET" && request.method == "HEAD")) {
      route.handler(request, std::move(reply));
      return;
    }
    allowed += (allowed.empty() ? "" : ", ") + route.method + (route.method == "GET" ? ", HEAD" : "");
  }
  if (allowed.empty()) return reply(HttpResponse::Text(404, "Not found\n"));
  HttpResponse r = HttpResponse::Text(405, "Method not allowed\n");
  r.headers.emplace_back("Allow", allowed);
  reply(std::move(r));
}

void HttpFront::Stop() {
  if (threads_.empty()) return;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
  }
  asio::post(state_->first(), [this] {
    error_code ec;
    state_->acceptor->close(ec);
    state_->retry->cancel();
  });
  state_->work.clear();
  for (auto& io : state_->ios) io->stop();
  for (auto& t : threads_) t.join();
  threads_.clear();
  // No handler runs now: close every connection and timer, then let their handlers see it.
  std::vector<std::shared_ptr<HttpConnection>> open;
  {
    std::lock_guard lock(state_->mutex);
    for (auto& [raw, weak] : state_->connections)
      if (auto c = weak.lock()) open.push_back(std::move(c));
    for (const auto& timer : state_->timers) timer->cancel();
  }
  error_code ec;
  state_->acceptor->close(ec);
  state_->retry->cancel();
  for (auto& c : open) c->Stop();
  open.clear();
  for (auto& io : state_->ios) {
    io->restart();
    io->run_for(std::chrono::seconds(2));
  }
}

}  // namespace arbook
