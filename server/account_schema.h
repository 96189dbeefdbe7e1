#pragma once
// The one schema of the account store, the same text for SQLite and PostgreSQL.
namespace arbook {

inline constexpr const char* kAccountSchema =
    "CREATE TABLE IF NOT EXISTS accounts ("
    " id TEXT PRIMARY KEY NOT NULL,"
    " password_hash TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " email TEXT NOT NULL UNIQUE,"
    " verified INTEGER NOT NULL DEFAULT 0,"
    " registered_at TEXT NOT NULL,"
    " last_title TEXT,"
    " last_device_code TEXT,"
    " last_login_at TEXT)";

// E-mail addresses unique whatever the case of their ASCII letters: both stores fold ASCII
// only (SQLite's lower() always, PostgreSQL's under the "C" collation), so they agree.
inline constexpr const char* kSqliteEmailIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS accounts_email_folded ON accounts (lower(email))";
inline constexpr const char* kPostgresEmailIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS accounts_email_folded ON accounts (lower(email COLLATE \"C\"))";

}  // namespace arbook
