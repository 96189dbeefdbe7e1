/*
 * Turns the command line into a ParsedServerOptions without printing or exiting; the caller acts
 * on ok, message and exitCode. A first argument of "verify" goes to its own small parser, and
 * everything else is read as server options on top of the defaults in ServerOptions. Parsing stops
 * at the first bad argument, so one error is reported at a time, followed by the usage text.
 */
#include "server/server_options.h"

#include <charconv>

namespace arbook {

const char* const kServerUsage =
    "usage: arbook-server --host HOST --port N --content DIR [--db FILE] [--verify-on-register]\n"
    "                     [--read-timeout S] [--write-timeout S] [--keep-alive-timeout S]\n"
    "                     [--max-header-bytes N] [--max-request-bytes N] [--min-body-rate N]\n"
    "                     [--max-connections N] [--max-connections-per-address N]\n"
    "                     [--hash-slots N] [--io-threads N]\n"
    "                     [--login-fails-per-id N] [--login-fails-per-address N] [--login-delay-ms N]\n"
    "                     [--trusted-proxy ADDRESS]... [--cheap-hash]\n"
    "       arbook-server verify --db FILE ID\n";

namespace {

// Starts from a fresh result, so nothing parsed before the error reaches the caller; ok keeps its
// default of false.
ParsedServerOptions Fail(std::string message) {
  ParsedServerOptions r;
  r.exitCode = 2;
  r.message = "arbook-server: " + std::move(message) + "\n" + kServerUsage;
  return r;
}

// The whole string must be a number: "80" passes, while "80x" leaves a rest and is refused, as are
// an empty string, a leading space or plus sign, and a value too large for long long. The range
// includes both ends. On false, out may still have been changed, so it must not be used.
bool ParseInt(const std::string& v, long long min, long long max, long long& out) {
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && end == v.data() + v.size() && out >= min && out <= max;
}

// Options and the ID may come in either order: "verify --db a.db bob" and "verify bob --db a.db"
// give the same result. Starts at index 1 to skip the command word.
ParsedServerOptions ParseVerify(const std::vector<std::string>& args) {
  ParsedServerOptions r;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--db") {
      if (i + 1 >= args.size()) return Fail("missing value for --db");
      // The next argument is taken as the file name even if it begins with a dash.
      r.verifyCommand.db = args[++i];
    } else if (!args[i].empty() && args[i][0] == '-') {
      // An ID that begins with a dash therefore cannot be given.
      return Fail("unknown option: " + args[i]);
    } else if (r.verifyCommand.id.empty()) {
      r.verifyCommand.id = args[i];
    } else {
      return Fail("verify takes one ID");
    }
  }
  if (r.verifyCommand.db.empty()) return Fail("verify needs --db");
  if (r.verifyCommand.id.empty()) return Fail("verify needs an ID");
  r.verify = true;
  r.ok = true;
  return r;
}

}  // namespace

ParsedServerOptions ParseServerOptions(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "verify") return ParseVerify(args);
  ParsedServerOptions r;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Every option that reads a value has to be listed here. This one check is what keeps the
    // args[++i] in the branches below within bounds.
    const bool takesValue = a == "--host" || a == "--port" || a == "--content" || a == "--db" ||
                            a == "--read-timeout" || a == "--write-timeout" || a == "--keep-alive-timeout" ||
                            a == "--max-request-bytes" || a == "--max-connections" ||
                            a == "--max-connections-per-address" || a == "--hash-slots" || a == "--login-fails-per-id" ||
                            a == "--login-fails-per-address" || a == "--max-header-bytes" ||
                            a == "--min-body-rate" || a == "--io-threads" || a == "--login-delay-ms" ||
                            a == "--trusted-proxy";
    if (takesValue && i + 1 >= args.size()) return Fail("missing value for " + a);
    long long n = 0;
    // Moves i on to the value, so after a failure args[i] is the text to show in the message,
    // while a still refers to the option's name. For "--port 70000" the message reads "bad port:
    // 70000".
    auto number = [&](long long min, long long max) {
      const std::string& v = args[++i];
      return ParseInt(v, min, max, n);
    };
    if (a == "--host") {
      r.options.host = args[++i];
      if (r.options.host.empty()) return Fail("empty value for --host");
    } else if (a == "--port") {
      // 0 is allowed and asks for a free port.
      if (!number(0, 65535)) return Fail("bad port: " + args[i]);
      r.options.port = static_cast<int>(n);
    } else if (a == "--content") {
      r.options.content = args[++i];
    } else if (a == "--db") {
      r.options.db = args[++i];
    } else if (a == "--verify-on-register") {
      r.options.verifyOnRegister = true;
    } else if (a == "--cheap-hash") {
      r.options.cheapHash = true;
    } else if (a == "--read-timeout" || a == "--write-timeout") {
      // Both timeouts share a range in seconds, at most an hour; the option's name then picks the
      // field to set.
      if (!number(1, 3600)) return Fail("bad value for " + a + ": " + args[i]);
      (a == "--read-timeout" ? r.options.readTimeoutSeconds : r.options.writeTimeoutSeconds) = static_cast<int>(n);
    } else if (a == "--keep-alive-timeout") {
      if (!number(1, 3600)) return Fail("bad value for " + a + ": " + args[i]);
      r.options.keepAliveTimeoutSeconds = static_cast<int>(n);
    } else if (a == "--max-request-bytes") {
      // From 1 KiB to 1 GiB.
      if (!number(1024, 1LL << 30)) return Fail("bad value for " + a + ": " + args[i]);
      r.options.maxRequestBytes = static_cast<std::size_t>(n);
    } else if (a == "--trusted-proxy") {
      // May be repeated, each use adding one proxy; for the other options that take a value, the
      // last use wins.
      r.options.trustedProxies.push_back(args[++i]);
      if (r.options.trustedProxies.back().empty()) return Fail("empty value for --trusted-proxy");
    } else if (a == "--max-header-bytes") {
      if (!number(1024, 1 << 20)) return Fail("bad value for " + a + ": " + args[i]);
      r.options.maxHeaderBytes = static_cast<std::size_t>(n);
    } else if (a == "--min-body-rate") {
      if (!number(1, 1LL << 30)) return Fail("bad value for " + a + ": " + args[i]);
      r.options.minBodyBytesPerSecond = static_cast<std::size_t>(n);
    } else if (a == "--io-threads") {
      if (!number(1, 256)) return Fail("bad value for " + a + ": " + args[i]);
      r.options.ioThreads = static_cast<int>(n);
    } else if (a == "--login-delay-ms") {
      if (!number(0, 5000)) return Fail("bad value for " + a + ": " + args[i]);
      r.options.loginDelayMilliseconds = static_cast<int>(n);
    } else if (a == "--max-connections") {
      if (!number(1, 65536)) return Fail("bad value for " + a + ": " + args[i]);
      r.options.maxConnections = static_cast<int>(n);
    } else if (a == "--max-connections-per-address") {
      if (!number(1, 65536)) return Fail("bad value for " + a + ": " + args[i]);
      r.options.maxConnectionsPerAddress = static_cast<int>(n);
    } else if (a == "--hash-slots") {
      if (!number(1, 4096)) return Fail("bad value for " + a + ": " + args[i]);
      r.options.hashSlots = static_cast<int>(n);
    } else if (a == "--login-fails-per-id" || a == "--login-fails-per-address") {
      // Unlike the connection limits, 0 is accepted here.
      if (!number(0, 1000000)) return Fail("bad value for " + a + ": " + args[i]);
      (a == "--login-fails-per-id" ? r.options.loginFailsPerId : r.options.loginFailsPerAddress) = static_cast<int>(n);
    } else if (a == "--help" || a == "-h") {
      // Leaves ok false so that the caller prints the message and exits, but with code 0.
      // Arguments after it are not looked at, while an error before it is reported instead.
      r.message = kServerUsage;
      r.exitCode = 0;
      return r;
    } else {
      return Fail("unknown option: " + a);
    }
  }
  // The only required option, as the others have defaults. An empty value for --content ends up
  // here too.
  if (r.options.content.empty()) return Fail("missing --content");
  r.ok = true;
  return r;
}

}  // namespace arbook
