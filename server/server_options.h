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
  int readTimeoutSeconds = 10;   // a request's header, from its first byte; also the body's base time
  int writeTimeoutSeconds = 10;  // longest wait for the client to take more of an answer
  int keepAliveTimeoutSeconds = 1;  // wait for a connection's next (or first) request
  std::size_t maxHeaderBytes = 8 * 1024;   // request line and header fields: past it 431
  std::size_t maxRequestBytes = 8 * 1024;  // request body: past it 413
  std::size_t minBodyBytesPerSecond = 1024;  // the body's time grows with its length at this rate
  int maxConnections = 4096;          // open connections in all; more are refused
  int maxConnectionsPerAddress = 32;  // more from one client address are refused
  int loginFailsPerId = 10;       // failures of one ID from one address before refusal
  int loginFailsPerAddress = 30;  // failures from one address before refusal
  int loginDelayMilliseconds = 250;  // the wait after a first failure, doubling up to 5 s
  int hashSlots = 0;          // password hashes at once; 0: one per processor
  int ioThreads = 0;          // threads serving connections; 0: one per processor
  bool cheapHash = false;     // the lowest Argon2id cost, for tests only
  // Reverse proxies whose X-Forwarded-For (its last entry) names the client for the login
  // limits; from any other address the header is ignored.
  std::vector<std::string> trustedProxies;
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
