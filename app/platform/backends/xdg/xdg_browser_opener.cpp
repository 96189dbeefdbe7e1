/*
 * Starts the opener program for a web address; true means that it started, not that a page opened.
 */
#include "platform/backends/xdg/xdg_browser_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/engine/diagnostics.h"

extern char** environ;

namespace arbook::xdg {

bool XdgBrowserOpener::OpenUrl(const std::string& url) {
  if (!IsWebAddress(url)) {
    Diagnostics::Report("browser: refused a non-web address");
    return false;
  }
  // argv needs writable char pointers, hence the copies.
  std::string program = program_;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    Diagnostics::Report("browser: cannot start " + program_);
    return false;
  }
  // Without waitpid() the finished child would stay a zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace arbook::xdg
