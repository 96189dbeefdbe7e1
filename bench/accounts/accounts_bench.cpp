// Logins through arbook-server on loopback, 64 clients at once, against the floor: the same
// number of bare Argon2id checks (the server's hash cost) on 64 threads in the same run. The
// hash dominates by design; the goal is that the server adds at most a quarter to it. Runs
// against the SQLite store and, when a PostgreSQL server can be started from Debian's
// packages, against PostgreSQL.
//
//   bench_accounts [--logins N] [--clients C]
#include <httplib.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sodium.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/ratio.h"
#include "server/arbook_server.h"

namespace {

namespace fs = std::filesystem;

struct Args {
  int logins = 128;
  int clients = 64;
};

// A throw-away PostgreSQL cluster (as the `postgres` user when run as root).
class PgCluster {
 public:
  bool Start() {
    const char* bin = "/usr/lib/postgresql/15/bin";
    if (!fs::exists(std::string(bin) + "/initdb")) return false;
    char tmpl[] = "/tmp/arbook-pgbench-XXXXXX";
    if (!::mkdtemp(tmpl)) return false;
    dir_ = tmpl;
    std::string prefix;
    if (::geteuid() == 0) {
      const passwd* pw = ::getpwnam("postgres");
      if (!pw || ::chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) return false;
      prefix = "runuser -u postgres -- ";
    }
    stop_ = prefix + bin + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop > /dev/null 2>&1";
    port_ = 20000 + static_cast<int>(::getpid() % 20000);
    const std::string init =
        prefix + bin + "/initdb -D " + dir_ + "/data -U postgres -A trust --no-sync > /dev/null 2>&1";
    const std::string start = prefix + bin + "/pg_ctl -D " + dir_ + "/data -w -l " + dir_ + "/log -o '-p " +
                              std::to_string(port_) + " -k " + dir_ +
                              " -c listen_addresses=127.0.0.1 -c max_connections=200' start > /dev/null 2>&1";
    started_ = std::system(init.c_str()) == 0 && std::system(start.c_str()) == 0;
    return started_;
  }
  ~PgCluster() {
    if (started_) std::system(stop_.c_str());
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  std::string Address() const { return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/postgres"; }

 private:
  std::string dir_, stop_;
  int port_ = 0;
  bool started_ = false;
};

// Seconds for `logins` logins spread over `clients` keep-alive clients; -1 on any failure.
double TimeLogins(int port, const Args& a) {
  std::atomic<int> next{0}, good{0};
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < a.clients; ++c) {
    threads.emplace_back([&] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(120);
      while (next.fetch_add(1) < a.logins) {
        auto res = client.Post(
            "/appgate_api/login.php",
            httplib::Params{
                {"user_id", "bench01"}, {"user_pwd", "bench password"}, {"title", "bk"}, {"device_code", "bench"}});
        if (res && res->body.rfind("Login Successfully ", 0) == 0) {
          ++good;
        } else {
          std::fprintf(stderr, "login: %s\n", res ? (std::to_string(res->status) + " " + res->body).c_str()
                                                   : httplib::to_string(res.error()).c_str());
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return good.load() == a.logins ? s : -1;
}

// Seconds for the same number of bare checks of the same hash on `clients` threads.
double TimeHashes(const std::string& hash, const Args& a) {
  std::atomic<int> next{0};
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  const unsigned workers = std::min<unsigned>(a.clients, std::max(1u, std::thread::hardware_concurrency()));
  for (unsigned c = 0; c < workers; ++c) {
    threads.emplace_back([&] {
      while (next.fetch_add(1) < a.logins)
        if (crypto_pwhash_str_verify(hash.c_str(), "bench password", 14) != 0) std::abort();
    });
  }
  for (auto& t : threads) t.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

bool RunStore(const std::string& label, const std::string& db, const fs::path& content, const Args& a) {
  arbook::ServerOptions o;
  o.content = content;
  o.db = db;
  o.verifyOnRegister = true;
  o.loginFailsPerId = 0;
  o.loginFailsPerAddress = 0;
  // Every client is on 127.0.0.1, and a loaded machine may keep a client from sending its
  // next login for a while: neither bound is what this measures.
  o.maxConnectionsPerAddress = 2 * a.clients;
  o.keepAliveTimeoutSeconds = 30;
  arbook::ArbookServer server(o);
  if (const arbook::ErrorOr<void> started = server.Start(); !started) {
    const std::string error = started.error().message();
    std::printf("%s: %s\n", label.c_str(), error.c_str());
    return false;
  }
  httplib::Client client("127.0.0.1", server.port());
  client.Post(
      "/appgate_api/register.php",
      httplib::Params{
          {"username", "bench01"}, {"password", "bench password"}, {"name", "Bench"}, {"email", "bench@example.org"}});
  const auto account = server.accounts().Find("bench01");
  if (!account) return false;
  std::vector<double> ours, floor;
  for (int turn = 0; turn < 3; ++turn) {
    ours.push_back(TimeLogins(server.port(), a));
    floor.push_back(TimeHashes(account->passwordHash, a));
    if (ours.back() < 0) {
      std::printf("%s: a login failed\n", label.c_str());
      return false;
    }
  }
  std::sort(ours.begin(), ours.end());
  std::sort(floor.begin(), floor.end());
  const double serverRate = a.logins / ours[1], hashRate = a.logins / floor[1];
  bench::PrintPair("logins/s " + label + " (" + std::to_string(a.clients) + " clients)", serverRate,
                   "bare hash checks/s", hashRate, "/s");
  return bench::Ratio("accounts_login_" + label + "_vs_hash", ours[1] / floor[1], "<=", 1.25);
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i];
    if (k == "--logins") a.logins = std::atoi(argv[i + 1]);
    if (k == "--clients") a.clients = std::atoi(argv[i + 1]);
  }
  if (sodium_init() < 0) return 1;
  char tmpl[] = "/tmp/arbook-accbench-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  const fs::path dir = tmpl;
  RunStore("sqlite", (dir / "accounts.db").string(), dir, a);
  {
    PgCluster pg;
    if (pg.Start()) {
      RunStore("postgres", pg.Address(), dir, a);
    } else {
      std::printf("postgres: could not start a cluster; skipped\n");
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
