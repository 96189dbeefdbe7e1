#pragma once
// The one place the real backends are installed into their services (engine/service.h): the
// library backends every host uses (PNG pictures, zip bundles, the FFmpeg video probe,
// FreeType fonts, glTF models) and, per engine, the libcurl web client with its poll at the start of every
// frame. A host installs the sim set first (backends/sim), for the devices it has no real
// backend of, then these. Tests of the app's screens use the same wiring.
#include <memory>

#include "platform/engine/engine.h"
#include "platform/services/web_poll_hook.h"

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

}  // namespace arbook
