#include "server/arbook_server.h"

#include <httplib.h>

#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>

#include "server/connection_queue.h"
#include "server/content_routes.h"
#include "server/limited_http_server.h"

namespace arbook {

namespace {

// The HTTP library listens with a backlog of five, so a burst of connections (a crowd, or
// someone opening hundreds that send nothing) overflows the accept queue and every later
// client waits a second or more for its SYN to be sent again. listen() may be called again on
// a listening socket to change its backlog; the library does not hand out its socket, so it is
// found as the listening TCP socket of this process bound to our port.
void WidenListenBacklog(int port) {
  for (int fd = 0; fd < 4096; ++fd) {
    int listening = 0;
    socklen_t len = sizeof listening;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening) continue;
    sockaddr_storage addr{};
    socklen_t addrLen = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &addrLen) != 0) continue;
    int boundPort = 0;
    if (addr.ss_family == AF_INET) boundPort = ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    if (addr.ss_family == AF_INET6) boundPort = ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
    if (boundPort == port) ::listen(fd, SOMAXCONN);
  }
}

}  // namespace

ArbookServer::ArbookServer(ServerOptions options)
    : options_(std::move(options)),
      http_(std::make_unique<LimitedHttpServer>(static_cast<std::size_t>(options_.maxConnectionsPerAddress))),
      accounts_(std::make_unique<AccountService>()) {
  // An idle kept-alive connection (or a new one that sends nothing) holds its handler and its
  // address's count until this runs out; clients here are local and reconnect in no time.
  http_->set_keep_alive_timeout(options_.keepAliveTimeoutSeconds);
  http_->set_read_timeout(options_.readTimeoutSeconds);
  http_->set_write_timeout(options_.writeTimeoutSeconds);
  http_->set_payload_max_length(options_.maxRequestBytes);
  const std::size_t maxConnections = static_cast<std::size_t>(options_.maxConnections);
  http_->new_task_queue = [maxConnections] { return new ConnectionQueue(maxConnections); };
  AddContentRoutes(*http_, options_.content);

  AccountOptions& a = accounts_->options;
  a.verifyOnRegister = options_.verifyOnRegister;
  if (options_.cheapHash) {
    a.hashOps = crypto_pwhash_OPSLIMIT_MIN;
    a.hashMemory = crypto_pwhash_MEMLIMIT_MIN;
  } else {
    a.hashOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    a.hashMemory = crypto_pwhash_MEMLIMIT_INTERACTIVE;
  }
  const unsigned slots = options_.hashSlots > 0 ? static_cast<unsigned>(options_.hashSlots)
                                               : std::max(1u, std::thread::hardware_concurrency());
  accounts_->hashGate = std::make_unique<HashGate>(slots);
  accounts_->limiter = std::make_unique<LoginLimiter>(options_.loginFailsPerId, options_.loginFailsPerAddress);
  AddAccountRoutes(*http_, *accounts_);
}

ArbookServer::~ArbookServer() { Stop(); }

bool ArbookServer::Start(std::string* error) {
  if (thread_.joinable()) {
    *error = "already started";
    return false;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(options_.content, ec)) {
    *error = "content folder not found: " + options_.content.string();
    return false;
  }
  if (sodium_init() < 0) {
    *error = "libsodium cannot start";
    return false;
  }
  const std::string db = options_.db.empty() ? (options_.content / "accounts.db").string() : options_.db.string();
  accounts_->store = OpenAccountStore(db, error);
  if (!accounts_->store) return false;
  const int bound = options_.port == 0 ? http_->bind_to_any_port(options_.host)
                                       : (http_->bind_to_port(options_.host, options_.port)
                                              ? options_.port
                                              : -1);
  if (bound <= 0) {
    *error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    return false;
  }
  port_ = bound;
  WidenListenBacklog(bound);
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  // stop() only takes effect once the loop runs, so Start returns when it does.
  while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void ArbookServer::Stop() {
  if (!thread_.joinable()) return;
  http_->stop();
  thread_.join();
}

}  // namespace arbook
