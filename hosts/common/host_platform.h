#pragma once
// The one place the real backends are installed into their services (engine/service.h): the
// library backends every host uses (PNG pictures, zip bundles, the FFmpeg video probe,
// FreeType fonts, glTF models) and, per engine, the libcurl web client with its poll at the start of every
// frame. A host installs the sim set first (backends/sim), for the devices it has no real
// backend of, then these. Tests of the app's screens use the same wiring.
#include <memory>

#include "platform/engine/engine.h"
#include "platform/services/web_poll_hook.h"
#include "platform/services/browser_opener.h"
#include "platform/services/device_id.h"
#include "platform/services/key_store.h"
#include "platform/services/settings.h"

namespace arbook {

// What a host's main installs before anything else: the sim set (backends/sim), which stands
// for the devices the host has no real backend of (their facts then come from the options,
// SetUpHostPlatform), then the library backends over it.
void InstallHostBackends();

// The library backends alone (tests of the app's screens install these over their sims).
// Process-wide and idempotent; the backends live until the process ends.
void InstallLibraryBackends();
// The desktop's real devices over the sims: share sheet and photo gallery.
void InstallDesktopDevices();

// The FFmpeg video decoder for the app's video players, over the sim one. A window plays in
// real time (frameLocked false: a picture not ready yet shows a frame later); the driver
// steps frames faster than real time and asks for frameLocked, so that every frame shows the
// picture of its time and screenshots repeat. Process-wide; the decoder lives until the end.
void InstallVideoDecoding(bool frameLocked);

// The libcurl web client, installed as the app's client (Service<WebClient>) and polled by
// `engine` each frame while this object lives.
class HostWeb {
 public:
  explicit HostWeb(Engine& engine, double timeoutSeconds = 30);
  ~HostWeb();
  HostWeb(const HostWeb&) = delete;
  HostWeb& operator=(const HostWeb&) = delete;
  // Null when libcurl could not be set up.
  WebClient* client() { return client_.get(); }

 private:
  Engine& engine_;
  std::unique_ptr<WebClient> client_;
  std::unique_ptr<WebPollHook> hook_;
};

// The account's device services while this object lives: the key store (MakeHostKeyStore),
// and on a desktop the machine's device id and the xdg browser opener; without `desktop` (the
// headless driver) the sim device id and the recording browser, so a run never opens a window.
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

// The key store a host uses: on a desktop the Secret Service when one answers, falling back to
// the key file (settings.keyStore "file" asks for the key file always); without `desktop` (the
// headless driver, whose runs must repeat) the key file alone.
std::unique_ptr<SecureKeyStore> MakeHostKeyStore(const Settings& settings, bool desktop);

}  // namespace arbook
