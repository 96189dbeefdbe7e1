// arbook: the app in a window, with the speakers.
#include "desktop_app.h"
#include "hosts/common/host_platform.h"
#include "scenes/app_main.h"

int main(int argc, char** argv) {
  // Permissions, reachability and the system language have no desktop backend yet: they stay
  // on the sims, set from the options. The keyboard is the desktop's own (DesktopHost).
  arbook::InstallHostBackends();
  arbook::InstallDesktopDevices();
  return arbook::desktop::DesktopMain(argc, argv, {arbook::RegisterApp, arbook::StartApp});
}
