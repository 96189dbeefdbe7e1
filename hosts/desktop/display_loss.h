#pragma once
// A display that goes away under the app (the X server ends, the connection breaks): Xlib
// ends the process from inside whatever call found out. Before it does, the app is told as if
// the window's close button had been pressed, so that nothing is lost, and the run ends with
// a clear diagnostic and exit status 1. Only on the X11 video driver; elsewhere it does nothing.
#include <functional>

namespace arbook::desktop {

class DisplayLossGuard {
 public:
  // `leave` runs once, on the main thread, inside Xlib's fatal-error call; it must not use the
  // display.
  explicit DisplayLossGuard(std::function<void()> leave);
  ~DisplayLossGuard();
  DisplayLossGuard(const DisplayLossGuard&) = delete;
  DisplayLossGuard& operator=(const DisplayLossGuard&) = delete;
};

}  // namespace arbook::desktop
