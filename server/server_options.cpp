#include "server/server_options.h"

#include <charconv>

namespace arbook {

const char* const kServerUsage =
    "usage: arbook-server --host HOST --port N --content DIR [--db FILE] [--verify-on-register]\n";

namespace {

ParsedServerOptions Fail(std::string message) {
  ParsedServerOptions r;
  r.exitCode = 2;
  r.message = "arbook-server: " + std::move(message) + "\n" + kServerUsage;
  return r;
}

}  // namespace

ParsedServerOptions ParseServerOptions(const std::vector<std::string>& args) {
  ParsedServerOptions r;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takesValue = a == "--host" || a == "--port" || a == "--content" || a == "--db";
    if (takesValue && i + 1 >= args.size()) return Fail("missing value for " + a);
    if (a == "--host") {
      r.options.host = args[++i];
      if (r.options.host.empty()) return Fail("empty value for --host");
    } else if (a == "--port") {
      const std::string& v = args[++i];
      int port = -1;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
      if (ec != std::errc() || end != v.data() + v.size() || port < 0 || port > 65535) {
        return Fail("bad port: " + v);
      }
      r.options.port = port;
    } else if (a == "--content") {
      r.options.content = args[++i];
    } else if (a == "--db") {
      r.options.db = args[++i];
    } else if (a == "--verify-on-register") {
      r.options.verifyOnRegister = true;
    } else if (a == "--help" || a == "-h") {
      r.message = kServerUsage;
      r.exitCode = 0;
      return r;
    } else {
      return Fail("unknown option: " + a);
    }
  }
  if (r.options.content.empty()) return Fail("missing --content");
  r.ok = true;
  return r;
}

}  // namespace arbook
