// arbook: the app in a window, with the speakers.
#include "desktop_app.h"
#include "hosts/common/host_platform.h"
#include "platform/backends/sim/sim_services.h"
#include "scenes/app_main.h"

int main(int argc, char** argv) {
  // The sims stand for the devices the desktop has no backend of yet (permissions, network,
  // language come from the options); the library backends go over them.
  arbook::InstallSimServices();
  arbook::InstallLibraryBackends();
  return arbook::desktop::DesktopMain(argc, argv, {arbook::RegisterApp, arbook::StartApp});
}
