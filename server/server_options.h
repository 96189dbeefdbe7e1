#pragma once
// Command line of arbook-server.
#include <filesystem>
#include <string>
#include <vector>

namespace arbook {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0 picks a free port
  std::filesystem::path content;  // serves content/bk/... under /bk/
  std::filesystem::path db;       // SQLite file or postgresql:// address; content/accounts.db when empty
  bool verifyOnRegister = false;  // new accounts start verified (local use)

  // Limits; every one has a default fit for a small deployment.
  int readTimeoutSeconds = 10;
  int writeTimeoutSeconds = 10;
  int keepAliveTimeoutSeconds = 1;  // wait for a connection's next request
  std::size_t maxRequestBytes = 64 * 1024;
  int maxConnections = 1024;  // connections handled at once; later ones wait
  int maxConnectionsPerAddress = 32;  // more from one client address are refused
  int loginFailsPerId = 10;   // failed logins per ID within a minute
  int loginFailsPerAddress = 30;
  int hashSlots = 0;          // password hashes at once; 0: one per processor
  bool cheapHash = false;     // the lowest Argon2id cost, for tests only
};

// The `verify` command: `arbook-server verify --db FILE ID`.
struct VerifyCommand {
  std::filesystem::path db;
  std::string id;
};

struct ParsedServerOptions {
  ServerOptions options;
  bool verify = false;  // the verify command was given
  VerifyCommand verifyCommand;
  bool ok = false;
  int exitCode = 0;     // when not ok: 0 after --help, 2 for a bad command line
  std::string message;  // what to print when not ok
};

// `args` excludes the program name.
ParsedServerOptions ParseServerOptions(const std::vector<std::string>& args);

extern const char* const kServerUsage;

}  // namespace arbook
