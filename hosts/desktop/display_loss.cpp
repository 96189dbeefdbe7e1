/*
 * Turns Xlib's fatal I/O error into one last call of the app's leave function before the process
 * exits. The constructor keeps that function in a static slot, since Xlib's handler is a plain
 * function pointer that carries no state, and installs the handler. The destructor clears the slot
 * and puts the earlier handler back.
 */
#include "display_loss.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

#ifdef ARBOOK_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace arbook::desktop {

namespace {

std::function<void()>& Leave() {
  static std::function<void()> leave;
  return leave;
}

#ifdef ARBOOK_HAVE_X11
using IoHandler = int (*)(Display*);
IoHandler previousHandler = nullptr;

int OnDisplayLost(Display*) {
  std::fputs("arbook: the display went away; the app leaves as the window's close button would\n", stderr);
  std::fflush(stderr);
  if (std::function<void()> leave = std::move(Leave())) {
    try {
      leave();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "arbook: leaving failed: %s\n", e.what());
    } catch (...) {
      std::fputs("arbook: leaving failed\n", stderr);
    }
  }
  std::fflush(stdout);
  std::fflush(stderr);
  // Xlib would end the process on return; nothing more may touch the display, so not even
  // the exit handlers (SDL's among them) run.
  _exit(1);
}
#endif

}  // namespace

DisplayLossGuard::DisplayLossGuard(std::function<void()> leave) {
#ifdef ARBOOK_HAVE_X11
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL gives null until its video subsystem has started, so a guard made before then installs
  // nothing.
  if (!driver || SDL_strcasecmp(driver, "x11") != 0) return;
  Leave() = std::move(leave);
  previousHandler = XSetIOErrorHandler(OnDisplayLost);
#else
  (void)leave;
#endif
}

DisplayLossGuard::~DisplayLossGuard() {
#ifdef ARBOOK_HAVE_X11
  if (!Leave()) return;
  Leave() = nullptr;
  XSetIOErrorHandler(previousHandler);
#endif
}

}  // namespace arbook::desktop
