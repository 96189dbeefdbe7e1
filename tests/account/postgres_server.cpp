#include "postgres_server.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "web/web_test_support.h"

namespace arbook::test {

namespace fs = std::filesystem;

PostgresServer* PostgresServer::Get() {
  // Runs once per process, and a failure is kept too: later calls return null without another try.
  static std::unique_ptr<PostgresServer> server = [] {
    std::unique_ptr<PostgresServer> s(new PostgresServer());
    if (!s->Start()) {
      std::fprintf(stderr, "postgres for the tests: %s\n", s->failure_.c_str());
      return std::unique_ptr<PostgresServer>();
    }
    return s;
  }();
  return server.get();
}

PostgresServer::PostgresServer() = default;

// Returns an empty string on success, otherwise the reason. The folder must exist first, since the
// output goes to a log inside it.
std::string PostgresServer::Run(const std::string& command) {
  // Our own paths only (made by mkdtemp), so the shell has nothing to interpret.
  const std::string full = (asPostgres_ ? "runuser -u postgres -- " : "") + command + " > '" + dir_ + "/cmd.log' 2>&1";
  return std::system(full.c_str()) == 0 ? std::string() : "failed: " + command;
}

bool PostgresServer::Start() {
  for (const char* v : {"17", "16", "15", "14", "13"}) {
    const std::string bin = std::string("/usr/lib/postgresql/") + v + "/bin";
    if (fs::exists(bin + "/initdb")) {
      bin_ = bin;
      break;
    }
  }
  if (bin_.empty()) return failure_ = "no PostgreSQL server installed", false;
  char tmpl[] = "/tmp/arbook-pg-XXXXXX";
  if (!::mkdtemp(tmpl)) return failure_ = "no temporary folder", false;
  dir_ = tmpl;
  if (::geteuid() == 0) {
    const passwd* pw = ::getpwnam("postgres");
    if (!pw) return failure_ = "running as root and there is no postgres user", false;
    if (::chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) return failure_ = "cannot hand the folder over", false;
    asPostgres_ = true;
  }
  const std::string data = dir_ + "/data";
  if (std::string e = Run("'" + bin_ + "/initdb' -D '" + data + "' -U postgres -A trust --no-sync"); !e.empty())
    return failure_ = e, false;
  // Another test program may take the free port first; then try another.
  for (int attempt = 0; attempt < 3; ++attempt) {
    port_ = UnusedPort();
    failure_ = StartOnPort();
    if (failure_.empty()) {
      running_ = true;
      return true;
    }
  }
  return false;
}

std::string PostgresServer::StartOnPort() {
  const std::string opts = "-p " + std::to_string(port_) + " -k " + dir_ +
                           " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200";
  return Run("'" + bin_ + "/pg_ctl' -D '" + dir_ + "/data' -w -t 60 -l '" + dir_ + "/server.log' -o '" + opts +
             "' start");
}

bool PostgresServer::Halt() {
  if (!running_) return false;
  running_ = !Run("'" + bin_ + "/pg_ctl' -D '" + dir_ + "/data' -m fast -w stop").empty();
  return !running_;
}

bool PostgresServer::Resume() {
  if (running_) return true;
  running_ = StartOnPort().empty();
  return running_;
}

PostgresServer::~PostgresServer() {
  // Stopped before the folder goes. The immediate mode skips an orderly shutdown, which data about
  // to be deleted does not need.
  if (running_) Run("'" + bin_ + "/pg_ctl' -D '" + dir_ + "/data' -m immediate -w stop");
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

std::string PostgresServer::NewDatabase() {
  const std::string base = "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/";
  // The process number and a counter keep names apart, for example accounts_812_1 and then
  // accounts_812_2.
  const std::string name = "accounts_" + std::to_string(::getpid()) + "_" + std::to_string(++databases_);
  PGconn* conn = PQconnectdb((base + "postgres").c_str());
  PGresult* r = PQexec(conn, ("CREATE DATABASE " + name).c_str());
  PQclear(r);
  PQfinish(conn);
  return base + name;
}

}  // namespace arbook::test
