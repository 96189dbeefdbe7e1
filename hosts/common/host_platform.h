#pragma once
// What every host wires before it builds the app: the library backends (PNG pictures, zip
// bundles, the video probe, FreeType fonts) and, per engine, the web client with its poll at
// the start of every frame. Tests of the app's screens use the same wiring.
#include <memory>

#include "platform/engine/engine.h"
#include "platform/services/browser_opener.h"
#include "platform/services/device_id.h"
#include "platform/services/key_store.h"
#include "platform/services/settings.h"
#include "platform/services/web_service.h"

namespace arbook {

// Process-wide and idempotent.
void InstallLibraryBackends();

// The libcurl web client, installed as the app's client and polled by `engine` each frame
// while this object lives.
class HostWeb {
 public:
  explicit HostWeb(Engine& engine, double timeoutSeconds = 30);
  ~HostWeb();
  HostWeb(const HostWeb&) = delete;
  HostWeb& operator=(const HostWeb&) = delete;
  WebClient& client() { return *client_; }

 private:
  Engine& engine_;
  std::unique_ptr<WebClient> client_;
  std::unique_ptr<WebPollHook> hook_;
};

// The account's device services while this object lives: the key store over its key file
// (settings.keyFile, else the platform's default place), and on a desktop the machine's device
// id and the xdg browser opener; without `desktop` (the headless driver) the sim device id
// and the recording browser, so a run never opens a window.
class HostDeviceServices {
 public:
  HostDeviceServices(const Settings& settings, bool desktop);
  ~HostDeviceServices();
  HostDeviceServices(const HostDeviceServices&) = delete;
  HostDeviceServices& operator=(const HostDeviceServices&) = delete;

 private:
  std::unique_ptr<SecureKeyStore> keyStore_;
  std::unique_ptr<DeviceIdentity> deviceId_;
  std::unique_ptr<BrowserOpener> browser_;
  SecureKeyStore* previousKeyStore_ = nullptr;
  DeviceIdentity* previousDeviceId_ = nullptr;
  BrowserOpener* previousBrowser_ = nullptr;
};

// The key file a host uses for these settings: settings.keyFile, else the default place.
std::string HostKeyFile(const Settings& settings);

}  // namespace arbook
