#pragma once
// What every host wires before it builds the app: the library backends (PNG pictures, zip
// bundles, the video probe, FreeType fonts, glTF models) and, per engine, the web client with its poll at
// the start of every frame. Tests of the app's screens use the same wiring.
#include <memory>

#include "platform/engine/engine.h"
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

}  // namespace arbook
