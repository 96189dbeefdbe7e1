#pragma once
// An X server of the test's own: Xvfb on a free display number (-displayfd), stopped with the
// object; and the few X requests the window tests make besides xdotool's input.
#include <sys/types.h>

#include <string>

namespace arbook::test {

class XvfbDisplay {
 public:
  XvfbDisplay();
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;
  // ":N", or empty when Xvfb could not start.
  const std::string& name() const { return name_; }
  // Ends the server at once (the display goes away under its clients).
  void Kill();

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Runs xdotool with these words on `display`; true when it exited 0.
bool Xdo(const std::string& display, const std::string& words);
// Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
bool AskToClose(const std::string& display, unsigned long window);

}  // namespace arbook::test
