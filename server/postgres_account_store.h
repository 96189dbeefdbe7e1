#pragma once
// The account store in PostgreSQL (libpq), for several server processes on several machines
// sharing one store. Same schema and answers as the SQLite store; every statement is sent
// with PQexecParams and bound parameters. One connection, used by one request at a time; a
// connection that broke is reset once before a statement is given up.
#include <memory>
#include <string>

#include "server/account_store.h"

namespace arbook {

ErrorOr<std::unique_ptr<AccountStore>> OpenPostgresAccountStore(const std::string& address);

}  // namespace arbook
