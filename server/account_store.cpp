/*
 * Opens the account store that an address names and implements the SQLite one. The methods share
 * one connection: each takes the mutex, gives up if the database is not open, then binds its
 * values to a prepared statement and steps it. Values reach SQL only as bound parameters. Open
 * must succeed before the other methods can do anything.
 */
#include "server/account_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "server/postgres_account_store.h"
#include "server/account_schema.h"

namespace arbook {

namespace {

// One prepared statement, finalised on every path.
class Statement {
 public:
  // A failed prepare leaves ok_ false. Bind and Step carry that along, so callers only need to
  // look at the result of Step.
  Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(stmt_); }
  // A copy would finalise the same statement twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return ok_; }
  // Parameters count from 1, while the columns in Text and Int count from 0. SQLITE_TRANSIENT
  // makes SQLite copy the bytes, so the string need not outlive the call.
  Statement& Bind(int index, const std::string& value) {
    ok_ = ok_ &&
          sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  Statement& Bind(int index, int value) {
    ok_ = ok_ && sqlite3_bind_int(stmt_, index, value) == SQLITE_OK;
    return *this;
  }
  // An earlier failure comes out as SQLITE_ERROR, which is neither a row nor SQLITE_DONE.
  int Step() { return ok_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  std::string Text(int column) const {
    // The text is fetched before its size because fetching may convert the value and change its
    // length. SQL NULL becomes an empty string.
    const auto* p = sqlite3_column_text(stmt_, column);
    return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, column)) : std::string();
  }
  int Int(int column) const { return sqlite3_column_int(stmt_, column); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

}  // namespace

bool IsPostgresAddress(const std::string& db) {
  return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

ErrorOr<std::unique_ptr<AccountStore>> OpenAccountStore(const std::string& db) {
  if (IsPostgresAddress(db)) return OpenPostgresAccountStore(db);
  auto store = std::make_unique<SqliteAccountStore>();
  // On failure the store is destroyed here, and its destructor closes a connection that is still
  // open.
  if (ErrorOr<void> opened = store->Open(db); !opened) return opened.error();
  return std::unique_ptr<AccountStore>(std::move(store));
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // The reentrant form fills a local tm, so threads calling at once do not share a buffer.
  gmtime_r(&now, &tm);
  char buf[32];
  // The parts run from year to second with fixed widths, so these times sort correctly as plain
  // text.
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

SqliteAccountStore::~SqliteAccountStore() {
  // Closing needs every statement finalised. They are all locals of the methods, so none is left
  // by now.
  if (db_) sqlite3_close(db_);
}

namespace {

// The database holds password hashes, e-mail addresses and device codes: it is made readable
// by its owner alone before the library first opens it. The library gives its -wal and -shm
// files the database file's own mode; ones left by an older run are narrowed as well.
ErrorOr<void> CreatePrivately(const std::string& path) {
  // These names are no plain path to a file: SQLite opens a temporary database, one in memory, or
  // a URI.
  if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return Ok();
  // The mode given here applies only to a newly created file. O_NOFOLLOW makes the open fail if
  // the last part of the path is a symbolic link.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    return Error("cannot open the account database " + path + ": " + std::strerror(errno));
  }
  // Narrows a file that already existed with wider rights. Working on the descriptor changes the
  // very file that was opened, even if the path is renamed meanwhile.
  const bool narrowed = ::fchmod(fd, 0600) == 0;
  ::close(fd);
  if (!narrowed) {
    return Error("cannot make the account database " + path + " private: " + std::strerror(errno));
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string side = path + suffix;
    // Without O_CREAT a missing side file is not made, just passed over. For "a.db" the first name
    // tried is "a.db-wal".
    const int sideFd = ::open(side.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (sideFd < 0) continue;
    ::fchmod(sideFd, 0600);
    ::close(sideFd);
  }
  return Ok();
}

}  // namespace

ErrorOr<void> SqliteAccountStore::Open(const std::string& path) {
  std::lock_guard lock(mutex_);
  // This has to come before SQLite opens the file: closing a descriptor drops the process's POSIX
  // locks on that file, including any SQLite held.
  if (ErrorOr<void> created = CreatePrivately(path); !created) return created;
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails. It owns the message, so the
    // text is copied before the close.
    Error error("cannot open the account database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : ""));
    if (db_) sqlite3_close(db_);
    // A null db_ makes the other methods report failure and keeps the destructor from closing
    // again.
    db_ = nullptr;
    return error;
  }
  // Other server processes may hold the write lock for a moment.
  sqlite3_busy_timeout(db_, 5000);
  char* message = nullptr;
  // The outcome is ignored because the store also works in another journal mode; a database in
  // memory cannot use WAL.
  const int rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, &message);
  sqlite3_free(message);
  (void)rc;
  if (sqlite3_exec(db_, kAccountSchema, nullptr, nullptr, &message) != SQLITE_OK) {
    Error error(std::string("cannot create the account table: ") + (message ? message : ""));
    sqlite3_free(message);
    return error;
  }
  if (sqlite3_exec(db_, kSqliteEmailIndex, nullptr, nullptr, &message) != SQLITE_OK) {
    Error error(std::string("cannot index the e-mail addresses: ") + (message ? message : ""));
    sqlite3_free(message);
    return error;
  }
  return Ok();
}

// The two lookups serve to name the clash; the unique constraints have the last word. A lookup
// that fails is not reported, and the insert decides.
AddResult SqliteAccountStore::Add(const Account& a) {
  std::lock_guard lock(mutex_);
  if (!db_) return AddResult::Failed;
  {
    Statement q(db_, "SELECT 1 FROM accounts WHERE id = ?1");
    if (q.Bind(1, a.id).Step() == SQLITE_ROW) return AddResult::IdUsed;
  }
  {
    Statement q(db_, "SELECT 1 FROM accounts WHERE lower(email) = lower(?1)");
    if (q.Bind(1, a.email).Step() == SQLITE_ROW) return AddResult::EmailUsed;
  }
  Statement insert(db_,
                   "INSERT INTO accounts (id, password_hash, name, email, verified, registered_at)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  insert.Bind(1, a.id).Bind(2, a.passwordHash).Bind(3, a.name).Bind(4, a.email).Bind(5, a.verified ? 1 : 0);
  insert.Bind(6, a.registeredAt);
  // Extended result codes are off by default, so a clash on either the ID or the e-mail arrives as
  // plain SQLITE_CONSTRAINT.
  const int rc = insert.Step();
  if (rc == SQLITE_DONE) return AddResult::Added;
  // Another process registered the same ID or e-mail between the checks and the insert.
  if (rc == SQLITE_CONSTRAINT) {
    // The code does not say which column clashed, so the ID is looked up again. If it is absent,
    // the e-mail is taken to be the cause.
    Statement q(db_, "SELECT 1 FROM accounts WHERE id = ?1");
    return q.Bind(1, a.id).Step() == SQLITE_ROW ? AddResult::IdUsed : AddResult::EmailUsed;
  }
  return AddResult::Failed;
}

// Fills the account only when the result is Ok. IDs compare by exact case, so "Bob" does not find
// "bob".
StoreStatus SqliteAccountStore::Lookup(const std::string& id, Account& a) {
  std::lock_guard lock(mutex_);
  if (!db_) return StoreStatus::Unavailable;
  Statement q(db_, "SELECT id, password_hash, name, email, verified, registered_at FROM accounts WHERE id = ?1");
  const int rc = q.Bind(1, id).Step();
  if (rc == SQLITE_DONE) return StoreStatus::Missing;
  // Errors, such as a lock held beyond the busy timeout, must not pass for a missing account.
  if (rc != SQLITE_ROW) return StoreStatus::Unavailable;
  a.id = q.Text(0);
  a.passwordHash = q.Text(1);
  a.name = q.Text(2);
  a.email = q.Text(3);
  a.verified = q.Int(4) != 0;
  a.registeredAt = q.Text(5);
  return StoreStatus::Ok;
}

bool SqliteAccountStore::SetPasswordHash(const std::string& id, const std::string& hash) {
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  Statement u(db_, "UPDATE accounts SET password_hash = ?1 WHERE id = ?2");
  // An UPDATE that matches no row also ends in SQLITE_DONE, so the change count reveals an unknown
  // ID. The mutex keeps that count from belonging to another call.
  return u.Bind(1, hash).Bind(2, id).Step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool SqliteAccountStore::RecordLogin(const std::string& id, const std::string& title, const std::string& deviceCode,
                                     const std::string& at) {
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  Statement u(db_, "UPDATE accounts SET last_title = ?1, last_device_code = ?2, last_login_at = ?3 WHERE id = ?4");
  // The row count is not checked here, so an unknown ID also gives true.
  return u.Bind(1, title).Bind(2, deviceCode).Bind(3, at).Bind(4, id).Step() == SQLITE_DONE;
}

bool SqliteAccountStore::Verify(const std::string& id) {
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  Statement u(db_, "UPDATE accounts SET verified = 1 WHERE id = ?1");
  // SQLite counts matched rows even if the value stays the same, so verifying twice gives true
  // both times.
  return u.Bind(1, id).Step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

std::optional<std::pair<std::string, std::string>> SqliteAccountStore::LastLogin(const std::string& id) {
  std::lock_guard lock(mutex_);
  if (!db_) return std::nullopt;
  // The time tells whether a login was ever recorded, since title and device code may be empty
  // after a real one.
  Statement q(db_, "SELECT last_title, last_device_code FROM accounts WHERE id = ?1 AND last_login_at IS NOT NULL");
  if (q.Bind(1, id).Step() != SQLITE_ROW) return std::nullopt;
  return std::make_pair(q.Text(0), q.Text(1));
}

}  // namespace arbook
