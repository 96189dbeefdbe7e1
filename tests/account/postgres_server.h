#pragma once
// A PostgreSQL server of the test program's own, from Debian's packages: a cluster made with
// initdb in a temporary folder, started with pg_ctl on a free port of 127.0.0.1 (as the
// packaged `postgres` user when the tests run as root, which PostgreSQL refuses), and
// stopped and removed when the program ends. Each test gets a fresh database on it.
#include <string>

namespace arbook::test {

class PostgresServer {
 public:
  // The one server of this program, started on first use; null when it cannot start.
  static PostgresServer* Get();
  ~PostgresServer();

  // A connection address of a new, empty database.
  std::string NewDatabase();
  const std::string& failure() const { return failure_; }
  // Stops the server (fast shutdown, connections dropped) and starts it again on the same
  // port, for tests of a store outage. True when it worked.
  bool Halt();
  bool Resume();

 private:
  PostgresServer();
  bool Start();
  std::string Run(const std::string& command);
  std::string StartOnPort();

  std::string dir_;
  std::string bin_;
  int port_ = 0;
  bool asPostgres_ = false;
  bool running_ = false;
  int databases_ = 0;
  std::string failure_;
};

}  // namespace arbook::test
