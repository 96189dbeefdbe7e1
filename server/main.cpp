// arbook-server --host HOST --port N --content DIR [--db FILE] [--verify-on-register] [limits]
// arbook-server verify --db FILE ID
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "server/arbook_server.h"
#include "server/server_options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const arbook::ParsedServerOptions parsed = arbook::ParseServerOptions(args);
  // The help text also arrives with ok false, but with exit code 0, and goes to stdout; errors go
  // to stderr.
  if (!parsed.ok) {
    std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  // The verify command works on the store directly and exits without starting a server.
  if (parsed.verify) {
    const arbook::ErrorOr<std::unique_ptr<arbook::AccountStore>> store =
        arbook::OpenAccountStore(parsed.verifyCommand.db.string());
    if (!store) {
      std::fprintf(stderr, "arbook-server: %s\n", store.error().message().c_str());
      return 1;
    }
    if (!(*store)->Verify(parsed.verifyCommand.id)) {
      std::fprintf(stderr, "arbook-server: no account %s\n", parsed.verifyCommand.id.c_str());
      return 1;
    }
    std::printf("verified %s\n", parsed.verifyCommand.id.c_str());
    return 0;
  }

  // The serving threads inherit this mask, so the signals reach sigwait below only.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before Start, because a thread takes over the signal mask of the thread that creates
  // it.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Without this, writing to a connection the client has closed could end the whole process.
  signal(SIGPIPE, SIG_IGN);

  arbook::ArbookServer server(parsed.options);
  if (const arbook::ErrorOr<void> started = server.Start(); !started) {
    std::fprintf(stderr, "arbook-server: %s\n", started.error().message().c_str());
    return 1;
  }
  // Prints the server's own port, since the option may be 0; the flush lets a reader on a pipe see
  // it at once.
  std::printf("listening on %s:%d\n", parsed.options.host.c_str(), server.port());
  std::fflush(stdout);

  int signalNumber = 0;
  sigwait(&stopSignals, &signalNumber);
  server.Stop();
  return 0;
}
