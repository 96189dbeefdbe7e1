/*
 * Keeps accounts in PostgreSQL over a single libpq connection. OpenPostgresAccountStore connects
 * and creates the table and index before handing the store out; after that each public operation
 * takes the mutex, sends its statement through Exec and translates the outcome into the store's
 * own answers. Exec takes no lock itself, so its callers must hold the mutex for as long as they
 * use the connection.
 */
#include "server/postgres_account_store.h"

#include <libpq-fe.h>

#include <cstring>
#include <vector>
#include "server/account_schema.h"

namespace arbook {

namespace {

// A result, cleared on every path.
struct Result {
  explicit Result(PGresult* r) : res(r) {}
  ~Result() { PQclear(res); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  // A null result, which libpq returns when it is out of memory or could not send the command, is
  // treated as a fatal error, so callers need no separate null check.
  ExecStatusType status() const { return res ? PQresultStatus(res) : PGRES_FATAL_ERROR; }
  bool ok() const { return status() == PGRES_COMMAND_OK || status() == PGRES_TUPLES_OK; }
  int rows() const { return res ? PQntuples(res) : 0; }
  // SQL NULL reads as an empty string. The row and column must exist, so callers check rows()
  // first.
  std::string Text(int row, int col) const {
    return PQgetisnull(res, row, col) ? std::string() : std::string(PQgetvalue(res, row, col));
  }
  std::string SqlState() const {
    const char* s = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    return s ? s : "";
  }
  PGresult* res;
};

class PostgresAccountStore : public AccountStore {
 public:
  ~PostgresAccountStore() override {
    if (conn_) PQfinish(conn_);
  }

  // Runs without the mutex, as the store is not yet shared with other threads. When it fails, the
  // destructor still releases the connection: libpq wants PQfinish even after a failed connect.
  ErrorOr<void> Open(const std::string& address) {
    conn_ = PQconnectdb(address.c_str());
    if (PQstatus(conn_) != CONNECTION_OK)
      return Error(std::string("cannot connect to the account database: ") + PQerrorMessage(conn_));
    // Two servers starting together may both try to create the table; the loser sees a
    // unique violation on the catalogue and finds the table there on its second try.
    for (int attempt = 0; attempt < 2; ++attempt) {
      Result r(PQexec(conn_, kAccountSchema));
      if (r.ok()) {
        Result index(PQexec(conn_, kPostgresEmailIndex));
        if (index.ok()) return Ok();
      }
    }
    return Error(std::string("cannot create the account table: ") + PQerrorMessage(conn_));
  }

  // The insert itself decides whether the ID and email are free, so two servers adding the same
  // account cannot both succeed, as they could with a check made beforehand.
  AddResult Add(const Account& a) override {
    std::lock_guard lock(mutex_);
    // Exec declares each parameter as text, and PostgreSQL does not convert text to integer by
    // itself on insert, hence the cast on the fifth parameter.
    const std::string verified = a.verified ? "1" : "0";
    Result r = Exec(
        "INSERT INTO accounts (id, password_hash, name, email, verified, registered_at)"
        " VALUES ($1, $2, $3, $4, $5::text::integer, $6)",
        {&a.id, &a.passwordHash, &a.name, &a.email, &verified, &a.registeredAt});
    if (r.ok()) return AddResult::Added;
    // 23505 is the SQLSTATE for a unique violation; other errors are plain failures.
    if (r.SqlState() != "23505") return AddResult::Failed;
    // The violation does not say here which column clashed, so the ID is looked up: a row means
    // the ID is used, none means it was the email. When both clash, the ID is reported.
    Result byId = Exec("SELECT 1 FROM accounts WHERE id = $1", {&a.id});
    if (!byId.ok()) return AddResult::Failed;
    return byId.rows() > 0 ? AddResult::IdUsed : AddResult::EmailUsed;
  }

  StoreStatus Lookup(const std::string& id, Account& a) override {
    std::lock_guard lock(mutex_);
    Result r =
        Exec("SELECT id, password_hash, name, email, verified, registered_at FROM accounts WHERE id = $1", {&id});
    // A failed query is kept apart from an unknown ID, so a database outage is not taken for a
    // missing account. The output account is written only when a row was found.
    if (!r.ok()) return StoreStatus::Unavailable;
    if (r.rows() != 1) return StoreStatus::Missing;
    a.id = r.Text(0, 0);
    a.passwordHash = r.Text(0, 1);
    a.name = r.Text(0, 2);
    a.email = r.Text(0, 3);
    a.verified = r.Text(0, 4) != "0";
    a.registeredAt = r.Text(0, 5);
    return StoreStatus::Ok;
  }

  bool SetPasswordHash(const std::string& id, const std::string& hash) override {
    std::lock_guard lock(mutex_);
    Result r = Exec("UPDATE accounts SET password_hash = $1 WHERE id = $2", {&hash, &id});
    // PQcmdTuples gives the number of changed rows as text; "0" means no such ID, which counts as
    // failure.
    return r.ok() && std::strcmp(PQcmdTuples(r.res), "1") == 0;
  }

  bool RecordLogin(const std::string& id, const std::string& title, const std::string& deviceCode,
                   const std::string& at) override {
    std::lock_guard lock(mutex_);
    Result r = Exec("UPDATE accounts SET last_title = $1, last_device_code = $2, last_login_at = $3 WHERE id = $4",
                    {&title, &deviceCode, &at, &id});
    // Unlike SetPasswordHash and Verify, this also reports success when no row has the ID.
    return r.ok();
  }

  bool Verify(const std::string& id) override {
    std::lock_guard lock(mutex_);
    Result r = Exec("UPDATE accounts SET verified = 1 WHERE id = $1", {&id});
    return r.ok() && std::strcmp(PQcmdTuples(r.res), "1") == 0;
  }

  std::optional<std::pair<std::string, std::string>> LastLogin(const std::string& id) override {
    std::lock_guard lock(mutex_);
    Result r =
        Exec("SELECT last_title, last_device_code FROM accounts WHERE id = $1 AND last_login_at IS NOT NULL", {&id});
    // A failed query and an account that has never logged in give the same empty answer.
    if (!r.ok() || r.rows() != 1) return std::nullopt;
    return std::make_pair(r.Text(0, 0), r.Text(0, 1));
  }

 private:
  // Every parameter goes as text in binary form, which libpq sends with its length: in text
  // form libpq would take each value up to its first NUL. The server checks the bytes as
  // UTF-8 and refuses a NUL, so nothing is ever cut silently.
  Result Exec(const char* sql, std::vector<const std::string*> params) {
    constexpr Oid kTextType = 25;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;
    for (const std::string* p : params) {
      // Only pointers are stored, so the strings must outlive the call; the callers pass their own
      // arguments and locals.
      values.push_back(p->data());
      lengths.push_back(static_cast<int>(p->size()));
      formats.push_back(1);
      types.push_back(kTextType);
    }
    for (int attempt = 0;; ++attempt) {
      // The final 0 asks for results in text form, which is what Result::Text reads.
      PGresult* res = PQexecParams(conn_, sql, static_cast<int>(values.size()), types.data(), values.data(),
                                   lengths.data(), formats.data(), 0);
      // A statement that fails on a working connection is returned at once with its error. Only a
      // broken connection leads to a reset and one more try, and the second result is returned
      // whatever it is.
      if (PQstatus(conn_) == CONNECTION_OK || attempt == 1) return Result(res);
      PQclear(res);
      PQreset(conn_);
    }
  }

  std::mutex mutex_;
  PGconn* conn_ = nullptr;
};

}  // namespace

ErrorOr<std::unique_ptr<AccountStore>> OpenPostgresAccountStore(const std::string& address) {
  auto store = std::make_unique<PostgresAccountStore>();
  if (ErrorOr<void> opened = store->Open(address); !opened) return opened.error();
  return std::unique_ptr<AccountStore>(std::move(store));
}

}  // namespace arbook
