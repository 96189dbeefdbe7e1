#pragma once
// arbook-server as an object: the routes of every service on one HTTP server, served on a
// thread of its own. Tests run it in-process on an ephemeral port; main runs it until a
// signal.
#include <memory>
#include <string>
#include <thread>

#include "server/account_routes.h"
#include "server/server_options.h"

namespace httplib {
class Server;
}

namespace arbook {

class ArbookServer {
 public:
  explicit ArbookServer(ServerOptions options);
  ~ArbookServer();
  ArbookServer(const ArbookServer&) = delete;
  ArbookServer& operator=(const ArbookServer&) = delete;

  // Binds the address and starts serving; on return connections are accepted. On failure
  // returns false with the reason.
  bool Start(std::string* error);
  // Stops serving and waits for the serving thread. Safe to call more than once.
  void Stop();

  int port() const { return port_; }
  const ServerOptions& options() const { return options_; }
  // For routes added by other services before Start().
  httplib::Server& http() { return *http_; }
  // The account service's store (open once Start() has succeeded).
  AccountStore& accounts() { return *accounts_->store; }

 private:
  ServerOptions options_;
  std::unique_ptr<httplib::Server> http_;
  std::unique_ptr<AccountService> accounts_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace arbook
