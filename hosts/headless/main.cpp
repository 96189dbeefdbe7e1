// arbook-headless: the real app on the sim backends, one frame per script step.
#include "driver.h"
#include "hosts/common/host_platform.h"
#include "scenes/app_main.h"

int main(int argc, char** argv) {
  arbook::InstallHostBackends();
  return arbook::headless::DriverMain(argc, argv, {arbook::RegisterApp, arbook::StartApp, {}});
}
