// arbook: the app in a window, with the speakers.
#include "desktop_app.h"
#include "hosts/common/host_platform.h"
#include "scenes/app_main.h"

int main(int argc, char** argv) {
  arbook::InstallLibraryBackends();
  arbook::InstallDesktopDevices();
  return arbook::desktop::DesktopMain(argc, argv, {arbook::RegisterApp, arbook::StartApp});
}
