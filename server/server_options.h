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
  std::filesystem::path db;       // account database (SQLite)
  bool verifyOnRegister = false;  // new accounts need their e-mail verified before login
};

struct ParsedServerOptions {
  ServerOptions options;
  bool ok = false;
  int exitCode = 0;     // when not ok: 0 after --help, 2 for a bad command line
  std::string message;  // what to print when not ok
};

// `args` excludes the program name.
ParsedServerOptions ParseServerOptions(const std::vector<std::string>& args);

extern const char* const kServerUsage;

}  // namespace arbook
