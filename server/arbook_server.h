#pragma once
// arbook-server as an object: the routes of every service on one HTTP front, served by I/O
// threads of its own. Tests run it in-process on an ephemeral port; main runs it until a
// signal.
#include <memory>
#include <string>

#include "server/account_routes.h"
#include "server/server_options.h"

namespace arbook {

class HttpFront;

class ArbookServer {
 public:
  explicit ArbookServer(ServerOptions options);
  ~ArbookServer();
  ArbookServer(const ArbookServer&) = delete;
  ArbookServer& operator=(const ArbookServer&) = delete;

  // Opens the store, binds the address and starts serving; on return connections are
  // accepted. On failure says why.
  ErrorOr<void> Start();
  // Stops serving and waits for the serving threads. Safe to call more than once.
  void Stop();

  int port() const { return port_; }
  const ServerOptions& options() const { return options_; }
  // The account service's store (open once Start() has succeeded).
  AccountStore& accounts() { return *accounts_->store; }

 private:
  ServerOptions options_;
  std::unique_ptr<AccountService> accounts_;
  std::unique_ptr<HttpFront> front_;
  bool started_ = false;
  int port_ = 0;
};

}  // namespace arbook
