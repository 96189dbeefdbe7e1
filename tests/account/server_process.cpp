/*
 * Starts child programs without a shell and collects their exit status. ServerProcess builds on
 * this: its constructor launches the server on port 0 and waits for the start line, from which it
 * learns the port the system chose. Stop ends and reaps the child, and the destructor calls it
 * too.
 */
#include "server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace arbook::test {

pid_t SpawnProgram(std::vector<std::string> args, int stdoutFd, int stderrFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A negative descriptor adds no action, so the child shares that stream with the parent.
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

int WaitProgram(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ServerProcess::ServerProcess(const std::string& content, const std::vector<std::string>& extra) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return;
  std::vector<std::string> args = {ARBOOK_SERVER_BIN, "--host", "127.0.0.1", "--port", "0", "--content", content};
  args.insert(args.end(), extra.begin(), extra.end());
  pid_ = SpawnProgram(args, out[1]);
  ::close(out[1]);
  char c;
  pollfd p{out[0], POLLIN, 0};
  while (::poll(&p, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line_.push_back(c);
  ::close(out[0]);
  const std::string prefix = "listening on 127.0.0.1:";
  if (line_.rfind(prefix, 0) == 0) port_ = std::stoi(line_.substr(prefix.size()));
}

ServerProcess::~ServerProcess() { Stop(); }

void ServerProcess::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  WaitProgram(pid_);
  pid_ = -1;
  port_ = 0;
}

}  // namespace arbook::test
