/*
 * Answers the login and registration pages with plain text. The route handlers only unpack form
 * fields; LoginAnswer and RegisterAnswer decide, running the cheap checks first so that the costly
 * password hash is reached only by input that passed them. Both hashing helpers hold a HashSlot,
 * which takes a place in the service's shared HashGate and so bounds how many hashes run together.
 * A service without a store gives a failure text, while one without a limiter or gate simply runs
 * without that limit.
 */
#include "server/account_routes.h"

#include <httplib.h>
#include <sodium.h>

#include <cctype>

namespace arbook {

namespace {

constexpr const char* kTooMany = "Too many attempts. Please wait a minute.";

// A missing field and an empty one both come back as an empty string, so the empty checks in
// RegisterAnswer cover both.
std::string Field(const httplib::Request& req, const char* name) {
  return req.has_param(name) ? req.get_param_value(name) : std::string();
}

void Answer(httplib::Response& res, const std::string& text) { res.set_content(text, "text/plain; charset=utf-8"); }

// Holds a hash slot for its scope.
struct HashSlot {
  // A null gate means no limit. The destructor tests the same pointer, so each Enter is paired
  // with one Leave on every return path.
  explicit HashSlot(HashGate* g) : gate(g) {
    if (gate) gate->Enter();
  }
  ~HashSlot() {
    if (gate) gate->Leave();
  }
  HashGate* gate;
};

// Returns an empty string when libsodium cannot compute the hash, for example when hashMemory
// cannot be allocated. Callers must test for that before storing the result.
std::string Hash(AccountService& s, const std::string& password) {
  HashSlot slot(s.hashGate.get());
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), s.options.hashOps, s.options.hashMemory) != 0) return {};
  return out;
}

bool Matches(AccountService& s, const std::string& hash, const std::string& password) {
  HashSlot slot(s.hashGate.get());
  // Salt and cost are read from the stored hash, not from the options, so changing the options
  // affects new accounts and old passwords still match.
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace

void HashGate::Enter() {
  std::unique_lock lock(mutex_);
  // The condition is tested again after each wake-up, so free_ cannot drop below zero when another
  // thread took the slot first.
  cv_.wait(lock, [this] { return free_ > 0; });
  --free_;
}

void HashGate::Leave() {
  {
    std::lock_guard lock(mutex_);
    ++free_;
  }
  // One slot came free, so one waiter is enough; the lock is already released, so that waiter does
  // not wake only to block on it.
  cv_.notify_one();
}

bool IsValidId(const std::string& id) {
  if (id.size() < 3 || id.size() > 20) return false;
  // The bytes are read as unsigned because std::isalnum is undefined for negative char values.
  for (unsigned char c : id)
    if (!std::isalnum(c)) return false;
  return true;
}

bool IsValidEmail(const std::string& email) {
  if (email.size() > 254) return false;
  const std::size_t at = email.find('@');
  if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos) return false;
  for (unsigned char c : email)
    if (c <= 0x20 || c == 0x7f) return false;
  const std::string domain = email.substr(at + 1);
  const std::size_t dot = domain.find('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < domain.size();
}

std::string LoginAnswer(AccountService& s, const std::string& id, const std::string& password, const std::string& title,
                        const std::string& deviceCode, const std::string& address) {
  if (!s.store) return "Login failed, please try again later";
  if (s.limiter && !s.limiter->Allowed(id, address)) return kTooMany;
  // An overlong ID never reaches the store; it is handled as an unknown one and counts as a failed
  // login.
  const std::optional<Account> account = id.size() <= s.options.maxFieldBytes ? s.store->Find(id) : std::nullopt;
  if (!account) {
    if (s.limiter) s.limiter->Failed(id, address);
    return "Wrong UserID";
  }
  // The length is tested first, so an oversized password is refused without taking a hash slot.
  if (password.size() > s.options.maxFieldBytes || !Matches(s, account->passwordHash, password)) {
    if (s.limiter) s.limiter->Failed(id, address);
    return "Wrong Password";
  }
  // Reached only with the right password, so this answer does not count as a failed login.
  if (!account->verified) return "Email has not been verified";
  // Title and device code are cut to the limit rather than refused, since they are only recorded
  // and do not decide the login.
  const std::string keptTitle = title.substr(0, s.options.maxFieldBytes);
  const std::string keptDevice = deviceCode.substr(0, s.options.maxFieldBytes);
  s.store->RecordLogin(id, keptTitle, keptDevice, UtcNow());
  return "Login Successfully \nUser Name: " + account->name + "\nUser email: " + account->email +
         "\nRegister Date: " + account->registeredAt + "\n";
}

std::string RegisterAnswer(AccountService& s, const std::string& id, const std::string& password,
                           const std::string& name, const std::string& email) {
  if (!s.store) return "Registration failed, please try again later";
  if (id.empty()) return "ID Empty";
  if (password.empty()) return "password Empty";
  if (name.empty()) return "Name Empty";
  if (email.empty()) return "Email Empty";
  if (!IsValidId(id)) return "Invalid ID format";
  if (!IsValidEmail(email)) return "Please enter a valid email value";
  const std::size_t limit = s.options.maxFieldBytes;
  if (password.size() > limit) return "Password is too long";
  if (name.size() > limit) return "Name is too long";
  // The answer is read line by line, so a name must stay on one.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return "Name has characters that cannot be used";
  Account account;
  account.id = id;
  // Hashing comes before Add, so the slow work is done while the store's lock is free for other
  // requests.
  account.passwordHash = Hash(s, password);
  if (account.passwordHash.empty()) return "Registration failed, please try again later";
  account.name = name;
  account.email = email;
  account.verified = s.options.verifyOnRegister;
  account.registeredAt = UtcNow();
  // Add does the duplicate checks itself, so there is no separate lookup here that another
  // registration could overtake.
  switch (s.store->Add(account)) {
    case AddResult::Added:
      return "Successfully Registered User";
    case AddResult::IdUsed:
      return "This ID is already used";
    case AddResult::EmailUsed:
      return "This email is already registered";
    case AddResult::Failed:
      break;
  }
  return "Registration failed, please try again later";
}

void AddAccountRoutes(httplib::Server& server, AccountService& service) {
  server.Post("/appgate_api/login.php", [&service](const httplib::Request& req, httplib::Response& res) {
    Answer(res, LoginAnswer(service, Field(req, "user_id"), Field(req, "user_pwd"), Field(req, "title"),
                            Field(req, "device_code"), req.remote_addr));
  });
  server.Post("/appgate_api/register.php", [&service](const httplib::Request& req, httplib::Response& res) {
    Answer(res, RegisterAnswer(service, Field(req, "username"), Field(req, "password"), Field(req, "name"),
                               Field(req, "email")));
  });
}

}  // namespace arbook
