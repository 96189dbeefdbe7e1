/*
 * Spawns Xvfb with the write end of a pipe, reads back the display number it reports, and keeps it
 * as the name callers pass to Xdo and AskToClose. Those two share no state with the object and
 * connect afresh on each call. An empty name means no number arrived.
 */
#include "xvfb_display.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace arbook::test {

XvfbDisplay::XvfbDisplay() {
  int fds[2];
  if (::pipe(fds) != 0) return;
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                   "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    pid_ = -1;
    ::close(fds[0]);
    return;
  }
  std::string number;
  char c;
  // The parent's write end is closed by now, so an early exit of Xvfb ends the loop with a
  // zero-length read. The ten seconds apply to each byte; "99\n" gives ":99".
  pollfd p{fds[0], POLLIN, 0};
  while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  ::close(fds[0]);
  if (!number.empty()) name_ = ":" + number;
}

XvfbDisplay::~XvfbDisplay() { Kill(); }

void XvfbDisplay::Kill() {
  // Lets the destructor follow an explicit Kill: passing -1 to kill would signal every process the
  // user may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

bool Xdo(const std::string& display, const std::string& words) {
  const std::string command = "DISPLAY=" + display + " xdotool " + words + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool AskToClose(const std::string& display, unsigned long window) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // NoEventMask sends the event to the client that created the window; nonzero means sent, not
  // closed.
  const Status sent = XSendEvent(x, window, False, NoEventMask, &e);
  XSync(x, False);
  XCloseDisplay(x);
  return sent != 0;
}

}  // namespace arbook::test
