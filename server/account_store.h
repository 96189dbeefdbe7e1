#pragma once
// The account store of arbook-server: one SQLite file (WAL, so several server processes on one
// machine can share it). Every statement is prepared with bound parameters; no text from a
// request ever becomes part of SQL. Thread-safe: calls are serialised on one connection.
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

namespace arbook {

struct Account {
  std::string id;
  std::string passwordHash;  // Argon2id, libsodium's crypto_pwhash_str form
  std::string name;
  std::string email;
  bool verified = false;
  std::string registeredAt;  // UTC, "YYYY-MM-DD HH:MM:SS"
};

enum class AddResult { Added, IdUsed, EmailUsed, Failed };

class AccountStore {
 public:
  AccountStore() = default;
  ~AccountStore();
  AccountStore(const AccountStore&) = delete;
  AccountStore& operator=(const AccountStore&) = delete;

  // Opens (creating when missing) the database and its schema; false with the reason.
  bool Open(const std::string& path, std::string* error);

  AddResult Add(const Account& account);
  std::optional<Account> Find(const std::string& id);
  // Keeps the title and device code of the latest login beside its time.
  bool RecordLogin(const std::string& id, const std::string& title, const std::string& deviceCode,
                   const std::string& at);
  // Marks the e-mail verified; false when there is no such account.
  bool Verify(const std::string& id);
  // The last login's title and device code, for tests and operators.
  std::optional<std::pair<std::string, std::string>> LastLogin(const std::string& id);

 private:
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

// The current UTC time as "YYYY-MM-DD HH:MM:SS".
std::string UtcNow();

}  // namespace arbook
