#pragma once
// The account store of arbook-server: an SQLite file by default (WAL, so several server
// processes on one machine can share it), or a PostgreSQL database shared by servers on
// several machines. Every statement is prepared with bound parameters; no text from a
// request ever becomes part of SQL. Thread-safe: calls are serialised on one connection.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/error_or.h"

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

// Failed: the store could not be reached or refused the statement; nothing was added.
enum class AddResult { Added, IdUsed, EmailUsed, Failed };
// Unavailable: the store could not be asked, which says nothing about the account.
enum class StoreStatus { Ok, Missing, Unavailable };

// One schema in either store:
//   accounts(id TEXT PRIMARY KEY, password_hash TEXT, name TEXT, email TEXT UNIQUE,
//            verified INTEGER, registered_at TEXT, last_title TEXT, last_device_code TEXT,
//            last_login_at TEXT)
// E-mail addresses are unique regardless of ASCII letter case; IDs are compared exactly.
// Values are kept as given, with their lengths; callers pass clean UTF-8 text only.
class AccountStore {
 public:
  virtual ~AccountStore() = default;

  virtual AddResult Add(const Account& account) = 0;
  virtual StoreStatus Lookup(const std::string& id, Account& account) = 0;
  // The account, or nothing when it is missing or the store cannot be reached.
  std::optional<Account> Find(const std::string& id) {
    Account a;
    if (Lookup(id, a) != StoreStatus::Ok) return std::nullopt;
    return a;
  }
  // Replaces the password hash (a login on a weaker one); false when nothing was changed.
  virtual bool SetPasswordHash(const std::string& id, const std::string& hash) = 0;
  // Keeps the title and device code of the latest login beside its time.
  virtual bool RecordLogin(const std::string& id, const std::string& title, const std::string& deviceCode,
                           const std::string& at) = 0;
  // Marks the e-mail verified; false when there is no such account.
  virtual bool Verify(const std::string& id) = 0;
  // The last login's title and device code, for tests and operators.
  virtual std::optional<std::pair<std::string, std::string>> LastLogin(const std::string& id) = 0;
};

// A PostgreSQL connection address ("postgresql://..." or "postgres://...").
bool IsPostgresAddress(const std::string& db);

// Opens the store `db` names: PostgreSQL for a connection address, else an SQLite file
// (created when missing). Never null; on failure, why not.
ErrorOr<std::unique_ptr<AccountStore>> OpenAccountStore(const std::string& db);

class SqliteAccountStore : public AccountStore {
 public:
  SqliteAccountStore() = default;
  ~SqliteAccountStore() override;
  SqliteAccountStore(const SqliteAccountStore&) = delete;
  SqliteAccountStore& operator=(const SqliteAccountStore&) = delete;

  ErrorOr<void> Open(const std::string& path);

  AddResult Add(const Account& account) override;
  StoreStatus Lookup(const std::string& id, Account& account) override;
  bool SetPasswordHash(const std::string& id, const std::string& hash) override;
  bool RecordLogin(const std::string& id, const std::string& title, const std::string& deviceCode,
                   const std::string& at) override;
  bool Verify(const std::string& id) override;
  std::optional<std::pair<std::string, std::string>> LastLogin(const std::string& id) override;

 private:
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

// The current UTC time as "YYYY-MM-DD HH:MM:SS".
std::string UtcNow();

}  // namespace arbook
