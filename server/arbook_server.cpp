/*
 * Assembles the server from its options and ties the lifetimes of its parts together. The
 * constructor only wires: it turns options into limits and registers the content and account
 * routes. Start() then opens the store, creates the hash gate and the worker pool, and lets the
 * front listen last. Stop() ends the running half and is also what the destructor calls; started_
 * is the flag both go by.
 */
#include "server/arbook_server.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "server/content_routes.h"
#include "server/http_front.h"

namespace arbook {

namespace {

// Logins and registrations waiting for the pool; past this many the server answers busy.
constexpr std::size_t kMaxQueuedAccountWork = 4096;

HttpLimits LimitsOf(const ServerOptions& o) {
  HttpLimits l;
  l.maxHeaderBytes = o.maxHeaderBytes;
  l.maxBodyBytes = o.maxRequestBytes;
  // One read time-out bounds the header and is also the fixed part of a body's allowance.
  l.headerTime = std::chrono::seconds(o.readTimeoutSeconds);
  l.bodyBaseTime = std::chrono::seconds(o.readTimeoutSeconds);
  l.minBodyBytesPerSecond = o.minBodyBytesPerSecond;
  l.keepAliveTime = std::chrono::seconds(o.keepAliveTimeoutSeconds);
  l.writeTime = std::chrono::seconds(o.writeTimeoutSeconds);
  return l;
}

}  // namespace

ArbookServer::ArbookServer(ServerOptions options)
    : options_(std::move(options)),
      accounts_(std::make_unique<AccountService>()),
      front_(std::make_unique<HttpFront>(LimitsOf(options_), static_cast<std::size_t>(options_.maxConnections),
                                         static_cast<std::size_t>(options_.maxConnectionsPerAddress),
                                         static_cast<unsigned>(options_.ioThreads))) {
  AddContentRoutes(*front_, options_.content);

  AccountOptions& a = accounts_->options;
  a.verifyOnRegister = options_.verifyOnRegister;
  a.trustedProxies = options_.trustedProxies;
  if (options_.cheapHash) {
    a.hashOps = crypto_pwhash_OPSLIMIT_MIN;
    a.hashMemory = crypto_pwhash_MEMLIMIT_MIN;
  } else {
    a.hashOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    a.hashMemory = crypto_pwhash_MEMLIMIT_INTERACTIVE;
  }
  LoginLimiter::Limits limits;
  limits.perIdAndAddress = options_.loginFailsPerId;
  limits.perId = options_.loginFailsPerId;
  limits.perAddress = options_.loginFailsPerAddress;
  limits.firstDelay = std::chrono::milliseconds(options_.loginDelayMilliseconds);
  accounts_->limiter = std::make_unique<LoginLimiter>(limits);
  AddAccountRoutes(*front_, *accounts_);
}

ArbookServer::~ArbookServer() { Stop(); }

ErrorOr<void> ArbookServer::Start() {
  if (started_) return Error("already started");
  std::error_code ec;
  if (!std::filesystem::is_directory(options_.content, ec)) return Error("content folder not found: " + options_.content.string());
  // sodium_init() returns 1 when the library is already initialised, so only a negative result is
  // a failure and a second server in one process can start.
  if (sodium_init() < 0) return Error("libsodium cannot start");
  const std::string db = options_.db.empty() ? (options_.content / "accounts.db").string() : options_.db.string();
  ErrorOr<std::unique_ptr<AccountStore>> store = OpenAccountStore(db);
  if (!store) return store.error();
  accounts_->store = std::move(store).value();
  // Each hash holds its memory cost; the gate bounds how many run at once. The pool has
  // twice as many threads, so that while some wait on the store every hash slot stays busy.
  const unsigned slots = options_.hashSlots > 0 ? static_cast<unsigned>(options_.hashSlots)
                                               : std::max(1u, std::thread::hardware_concurrency());
  // With hashSlots 0 on a machine reporting 8 hardware threads this makes 8 slots and 16 pool
  // threads; a machine that reports 0 still gets one slot.
  accounts_->hashGate = std::make_unique<HashGate>(slots);
  accounts_->pool = std::make_unique<WorkPool>(2 * slots, kMaxQueuedAccountWork);
  // Listening comes last because a request may arrive at once, and the account routes then need
  // the store, the gate and the pool.
  if (ErrorOr<void> listening = front_->Start(options_.host, options_.port); !listening) {
    // started_ is still false here, so Stop() would return early and leave the pool running.
    accounts_->pool->Stop();
    return listening;
  }
  port_ = front_->port();
  started_ = true;
  return Ok();
}

void ArbookServer::Stop() {
  if (!started_) return;
  started_ = false;
  accounts_->pool->Stop();
  front_->Stop();
}

}  // namespace arbook
