#pragma once
// The account pages of arbook-server: POST "/appgate_api/login.php" and
// "/appgate_api/register.php" with HTML form fields in the body, answered in plain text with
// exactly the texts the app maps. Passwords are kept as Argon2id hashes only. The hashes and
// the store run on the service's work pool; a store that cannot be reached is answered 503.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/account_store.h"
#include "server/http_message.h"
#include "server/login_limiter.h"
#include "server/work_pool.h"

namespace arbook {

class HttpFront;

struct AccountOptions {
  bool verifyOnRegister = false;  // new accounts start verified (local use)
  // Argon2id cost; libsodium's interactive level by default. Tests lower it. A login on a
  // hash of another cost is hashed again at this one.
  unsigned long long hashOps = 2;
  std::size_t hashMemory = 64u << 20;
  std::size_t maxFieldBytes = 256;  // a longer field value is refused
  // Addresses of reverse proxies whose X-Forwarded-For names the client (its last entry).
  std::vector<std::string> trustedProxies;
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
  std::unique_ptr<WorkPool> pool;  // where the pages' work runs; null: on the caller's thread
  HttpFront* front = nullptr;      // for the delays of the limiter
};

// Adds the two pages; `service` must outlive the front.
void AddAccountRoutes(HttpFront& front, AccountService& service);

// One page's answer: the HTTP status and the plain-text body.
struct AccountAnswer {
  enum class Effect { Failed, Succeeded, Uncounted };
  int status = 200;
  std::string text;
  Effect effect = Effect::Uncounted;  // for the login limiter
};

// The answers without HTTP or the limiter, for the pages, tests and tools.
AccountAnswer CheckLogin(AccountService& service, const std::string& id, const std::string& password,
                         const std::string& title, const std::string& deviceCode);
AccountAnswer CheckRegistration(AccountService& service, const std::string& id, const std::string& password,
                                const std::string& name, const std::string& email);

// The client address the login limits count: the connection's, or behind a trusted proxy
// the last entry of the X-Forwarded-For it added.
std::string ClientAddressOf(const HttpRequest& request, const std::vector<std::string>& trustedProxies);

// Letters and digits, 3 to 20 of them.
bool IsValidId(const std::string& id);
// One "@" between a non-empty local part and a domain with an inner dot; no blanks.
bool IsValidEmail(const std::string& email);

extern const char* const kTooManyAttempts;
extern const char* const kStoreUnavailable;

}  // namespace arbook
