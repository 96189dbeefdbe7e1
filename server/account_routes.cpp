/*
 * Answers the login and registration forms. A handler parses the form body, and login then asks
 * the limiter for admission. Run passes the work to the pool, where CheckLogin or
 * CheckRegistration consults the store and does the password hashing. For a login, the outcome
 * goes back to the limiter before the reply is sent. The handlers and their queued work share one
 * AccountService by reference, so it must outlive them.
 */
#include "server/account_routes.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "server/form_fields.h"
#include "server/http_front.h"

namespace arbook {

// Sent with status 200, unlike the next text, which goes out with 503. The extern declarations in
// the header give both constants external linkage.
const char* const kTooManyAttempts = "Too many attempts. Please wait a minute.";
const char* const kStoreUnavailable = "The account service is unavailable. Please try again later.\n";

namespace {

constexpr const char* kBusy = "The server is busy. Please try again later.\n";

// Holds a hash slot for its scope.
struct HashSlot {
  // A null gate means no limit: both ends of the scope then do nothing.
  explicit HashSlot(HashGate* g) : gate(g) {
    if (gate) gate->Enter();
  }
  ~HashSlot() {
    if (gate) gate->Leave();
  }
  HashGate* gate;
};

// Gives an empty string on failure, which callers must test for. The slot bounds memory: at the
// default 64 MiB a hash, four slots would allow at most 256 MiB of hashing at once.
std::string Hash(AccountService& s, const std::string& password) {
  HashSlot slot(s.hashGate.get());
  // libsodium writes a zero-terminated string that holds the algorithm, salt and cost, so nothing
  // else has to be stored beside it.
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), s.options.hashOps, s.options.hashMemory) != 0) return {};
  return out;
}

// The cost is read from the stored hash, not from the options, so hashes made under other settings
// still verify. The slot is given back on return.
bool Matches(AccountService& s, const std::string& hash, const std::string& password) {
  HashSlot slot(s.hashGate.get());
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

AccountAnswer Answer(std::string text, AccountAnswer::Effect effect = AccountAnswer::Effect::Uncounted) {
  AccountAnswer a;
  a.text = std::move(text);
  a.effect = effect;
  return a;
}

// The effect stays Uncounted, so an outage is not held against the client as a failed login.
AccountAnswer Unavailable() {
  AccountAnswer a;
  a.status = 503;
  a.text = kStoreUnavailable;
  return a;
}

// Credentials come from the form body only: a query string ends up in logs.
std::map<std::string, std::string> FormOf(const HttpRequest& req) {
  // Without the right content type the form is empty. Every field then reads as empty, and
  // registration answers "ID Empty".
  const std::string* type = req.Header("Content-Type");
  if (!type) return {};
  std::string_view media(*type);
  // Parameters are cut off: "application/x-www-form-urlencoded; charset=UTF-8" keeps the part
  // before the semicolon. Without a semicolon, find gives npos and the whole value stays.
  media = media.substr(0, media.find(';'));
  while (!media.empty() && (media.back() == ' ' || media.back() == '\t')) media.remove_suffix(1);
  if (!EqualsIgnoringCase(media, "application/x-www-form-urlencoded")) return {};
  return ParseFormBody(req.body);
}

// An absent field and an empty one look the same to the callers.
std::string Field(const std::map<std::string, std::string>& form, const char* name) {
  const auto it = form.find(name);
  return it == form.end() ? std::string() : it->second;
}

void Reply(const HttpReply& reply, const AccountAnswer& a) { reply(HttpResponse::Text(a.status, a.text)); }

// Runs `work` on the pool (or here without one); a full queue is answered busy at once.
bool Run(AccountService& s, std::function<void()> work) {
  // Without a pool the work, reply included, is finished before this returns.
  if (!s.pool) {
    work();
    return true;
  }
  // Callers take false to mean that the work will not run, and send the busy answer themselves.
  return s.pool->Post(std::move(work));
}

}  // namespace

void HashGate::Enter() {
  std::unique_lock lock(mutex_);
  // The predicate is checked again after each wake-up, since a wake-up can be spurious or another
  // thread may have taken the slot first.
  cv_.wait(lock, [this] { return free_ > 0; });
  --free_;
}

void HashGate::Leave() {
  {
    std::lock_guard lock(mutex_);
    ++free_;
  }
  // One slot came free, so one waiter is enough. Notifying after the unlock keeps the woken thread
  // from running straight into a held mutex.
  cv_.notify_one();
}

std::string ClientAddressOf(const HttpRequest& req, const std::vector<std::string>& trustedProxies) {
  // The header counts only when the connection itself comes from a listed proxy. Otherwise a
  // client could name any address and escape its own limit. The comparison is of exact text.
  if (std::find(trustedProxies.begin(), trustedProxies.end(), req.remoteAddress) == trustedProxies.end())
    return req.remoteAddress;
  const std::string* forwarded = nullptr;
  // The proxy appends to the last header of that name; entries before its own may be forged.
  for (const auto& [name, value] : req.headers)
    if (EqualsIgnoringCase(name, "X-Forwarded-For")) forwarded = &value;
  if (!forwarded) return req.remoteAddress;
  std::string_view last(*forwarded);
  // For "a, b" the last comma is at 1, so the text from 2 on, " b", is kept and then trimmed to
  // "b".
  last = last.substr(last.rfind(',') == std::string_view::npos ? 0 : last.rfind(',') + 1);
  while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
  while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
  // A header that is blank or ends in a comma names nobody, so the proxy's own address is counted.
  return last.empty() ? req.remoteAddress : std::string(last);
}

bool IsValidId(const std::string& id) {
  if (id.size() < 3 || id.size() > 20) return false;
  // The bytes are unsigned because isalnum is undefined for negative values other than EOF.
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

// The tests run from cheap to costly, and the unverified state is told only to someone who gave
// the right password.
AccountAnswer CheckLogin(AccountService& s, const std::string& id, const std::string& password,
                         const std::string& title, const std::string& deviceCode) {
  using Effect = AccountAnswer::Effect;
  if (!s.store) return Unavailable();
  // No account can have such an ID, so none is looked up: the store never sees it.
  if (id.size() > s.options.maxFieldBytes || !IsCleanText(id)) return Answer("Wrong UserID", Effect::Failed);
  Account account;
  switch (s.store->Lookup(id, account)) {
    case StoreStatus::Unavailable:
      return Unavailable();
    case StoreStatus::Missing:
      return Answer("Wrong UserID", Effect::Failed);
    case StoreStatus::Ok:
      break;
  }
  // The order matters: an overlong or unclean password is refused before Matches, so it takes no
  // hash slot.
  if (password.size() > s.options.maxFieldBytes || !IsCleanText(password) ||
      !Matches(s, account.passwordHash, password))
    return Answer("Wrong Password", Effect::Failed);
  // A hash made at a lower cost (or another algorithm's) is replaced while the password is
  // at hand; a failure leaves the old one, which still verifies.
  if (crypto_pwhash_str_needs_rehash(account.passwordHash.c_str(), s.options.hashOps, s.options.hashMemory) != 0) {
    // Matches has already given its slot back. Holding it across this call would block forever on
    // a gate with one slot.
    const std::string stronger = Hash(s, password);
    // An empty hash means that hashing failed; storing it would lock the user out.
    if (!stronger.empty()) s.store->SetPasswordHash(id, stronger);
  }
  // This counts as Succeeded because the password was right, but the login is not recorded.
  if (!account.verified) return Answer("Email has not been verified", Effect::Succeeded);
  // What the store keeps must be clean text; anything else is kept as empty.
  auto kept = [&](const std::string& v) {
    // The check follows the cut because the cut text is what gets stored, and a byte limit can
    // split a multi-byte character.
    const std::string cut = v.substr(0, s.options.maxFieldBytes);
    return IsCleanText(cut) ? cut : std::string();
  };
  // The result is ignored: a login that cannot be recorded still goes through.
  s.store->RecordLogin(id, kept(title), kept(deviceCode), UtcNow());
  return Answer("Login Successfully \nUser Name: " + account.name + "\nUser email: " + account.email +
                    "\nRegister Date: " + account.registeredAt + "\n",
                Effect::Succeeded);
}

// The first failing test decides the answer, and all field tests come before the costly hash. A
// duplicate ID or e-mail is found only by Add, after the hash has been made.
AccountAnswer CheckRegistration(AccountService& s, const std::string& id, const std::string& password,
                                const std::string& name, const std::string& email) {
  if (!s.store) return Unavailable();
  if (id.empty()) return Answer("ID Empty");
  if (password.empty()) return Answer("password Empty");
  if (name.empty()) return Answer("Name Empty");
  if (email.empty()) return Answer("Email Empty");
  if (!IsValidId(id)) return Answer("Invalid ID format");
  if (!IsCleanText(email) || !IsValidEmail(email)) return Answer("Please enter a valid email value");
  const std::size_t limit = s.options.maxFieldBytes;
  if (password.size() > limit) return Answer("Password is too long");
  if (!IsCleanText(password)) return Answer("Password has characters that cannot be used");
  if (name.size() > limit) return Answer("Name is too long");
  // The answer is read line by line, so a name must stay on one.
  bool nameOk = IsCleanText(name);
  // With a signed char, the bytes of non-ASCII UTF-8 letters would be negative and fail the test
  // below.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) nameOk = false;
  if (!nameOk) return Answer("Name has characters that cannot be used");
  Account account;
  account.id = id;
  account.passwordHash = Hash(s, password);
  if (account.passwordHash.empty()) return Answer("Registration failed, please try again later");
  account.name = name;
  account.email = email;
  account.verified = s.options.verifyOnRegister;
  account.registeredAt = UtcNow();
  switch (s.store->Add(account)) {
    case AddResult::Added:
      return Answer("Successfully Registered User");
    case AddResult::IdUsed:
      return Answer("This ID is already used");
    case AddResult::EmailUsed:
      return Answer("This email is already registered");
    case AddResult::Failed:
      break;
  }
  return Unavailable();
}

// Sets service.front, which the login handler needs to delay an attempt.
void AddAccountRoutes(HttpFront& front, AccountService& service) {
  service.front = &front;
  front.Route("POST", "/appgate_api/login.php", false, [&service](HttpRequest& req, HttpReply reply) {
    AccountService& s = service;
    const auto form = FormOf(req);
    const std::string id = Field(form, "user_id"), password = Field(form, "user_pwd");
    const std::string title = Field(form, "title"), device = Field(form, "device_code");
    const std::string address = ClientAddressOf(req, s.options.trustedProxies);
    // An admitted attempt is closed by one call to Failed, Succeeded or Dropped on each path
    // below; a refused one is closed by none.
    const LoginLimiter::Decision decision = s.limiter ? s.limiter->Admit(id, address) : LoginLimiter::Decision{};
    if (decision.refused) return reply(HttpResponse::Text(200, kTooManyAttempts));
    // The fields are captured by copy because the work may run after the handler has returned and
    // the request is gone.
    auto check = [&s, id, password, title, device, address, reply] {
      const AccountAnswer a = CheckLogin(s, id, password, title, device);
      if (s.limiter) {
        switch (a.effect) {
          case AccountAnswer::Effect::Failed:
            s.limiter->Failed(id, address);
            break;
          case AccountAnswer::Effect::Succeeded:
            s.limiter->Succeeded(id, address);
            break;
          case AccountAnswer::Effect::Uncounted:
            s.limiter->Dropped(id, address);
            break;
        }
      }
      // The limiter hears the outcome first, so a client that waits for this answer is judged on
      // it at its next attempt.
      Reply(reply, a);
    };
    auto start = [&s, check, id, address, reply] {
      if (Run(s, check)) return;
      // The password was never checked, so the attempt is withdrawn rather than counted.
      if (s.limiter) s.limiter->Dropped(id, address);
      reply(HttpResponse::Text(503, kBusy));
    };
    // The delay is spent before the work is posted, so a waiting login holds no pool worker.
    if (decision.delay.count() > 0 && s.front) {
      s.front->After(decision.delay, start);
    } else {
      start();
    }
  });
  front.Route("POST", "/appgate_api/register.php", false, [&service](HttpRequest& req, HttpReply reply) {
    AccountService& s = service;
    const auto form = FormOf(req);
    // Registration does not go through the limiter, so its work only has to answer.
    auto work = [&s, id = Field(form, "username"), password = Field(form, "password"), name = Field(form, "name"),
                 email = Field(form, "email"), reply] { Reply(reply, CheckRegistration(s, id, password, name, email)); };
    if (!Run(s, work)) reply(HttpResponse::Text(503, kBusy));
  });
}

}  // namespace arbook
