#pragma once
// The account pages of arbook-server: POST "/appgate_api/login.php" and
// "/appgate_api/register.php" with HTML form fields, answered in plain text with exactly the
// texts the app maps. Passwords are kept as Argon2id hashes only.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "server/account_store.h"
#include "server/login_limiter.h"

namespace httplib {
class Server;
}

namespace arbook {

struct AccountOptions {
  bool verifyOnRegister = false;  // new accounts start verified (local use)
  int failLimitPerId = 10;        // failed logins per ID within a minute
  int failLimitPerAddress = 30;   // failed logins per client address within a minute
  // Argon2id cost; libsodium's interactive level by default. Tests lower it.
  unsigned long long hashOps = 2;
  std::size_t hashMemory = 64u << 20;
  std::size_t maxFieldBytes = 256;  // a longer field value is refused
  // Password hashes computed at once; each takes hashMemory, so a flood of logins must not
  // run them all together. 0: one per processor.
  unsigned hashSlots = 0;
};

// At most `slots` holders at a time; the others wait their turn.
class HashGate {
 public:
  explicit HashGate(unsigned slots) : free_(slots > 0 ? slots : 1) {}
  void Enter();
  void Leave();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  unsigned free_;
};

struct AccountService {
  std::unique_ptr<AccountStore> store;
  AccountOptions options;
  std::unique_ptr<LoginLimiter> limiter;
  std::unique_ptr<HashGate> hashGate;
};

// Adds the two pages; `service` must outlive the server.
void AddAccountRoutes(httplib::Server& server, AccountService& service);

// The answers, for callers that are not HTTP (tests, tools).
std::string LoginAnswer(AccountService& service, const std::string& id, const std::string& password,
                        const std::string& title, const std::string& deviceCode, const std::string& address);
std::string RegisterAnswer(AccountService& service, const std::string& id, const std::string& password,
                           const std::string& name, const std::string& email);

// Letters and digits, 3 to 20 of them.
bool IsValidId(const std::string& id);
// One "@" between a non-empty local part and a domain with an inner dot; no blanks.
bool IsValidEmail(const std::string& email);

}  // namespace arbook
