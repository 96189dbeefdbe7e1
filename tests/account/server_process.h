#pragma once
// Programs of the build run as child processes: posix_spawn without a shell, and arbook-server
// started on a free port of 127.0.0.1 and stopped with SIGTERM.
#include <sys/types.h>

#include <string>
#include <vector>

namespace arbook::test {

// The child's pid, or -1; its standard output (and error) go to the given descriptors.
pid_t SpawnProgram(std::vector<std::string> args, int stdoutFd = -1, int stderrFd = -1);
// The exit status, or -1 when it did not exit normally.
int WaitProgram(pid_t pid);

class ServerProcess {
 public:
  // arbook-server --host 127.0.0.1 --port 0 --content CONTENT plus `extra`.
  ServerProcess(const std::string& content, const std::vector<std::string>& extra);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  bool running() const { return port_ > 0; }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  const std::string& startLine() const { return line_; }
  void Stop();

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string line_;
};

}  // namespace arbook::test
