#pragma once
// Sim implementations of the account's device services: a key store whose key lives in memory
// for the process (the real cipher, so protected texts behave as on a device), a fixed device
// id, and a browser that records what it was asked to open.
#include <string>
#include <vector>

#include "platform/backends/sodium/sodium_sealer.h"
#include "platform/services/browser_opener.h"
#include "platform/services/device_id.h"

namespace arbook {

using SimKeyStore = sodium::MemoryKeyStore;

class SimDeviceIdentity : public DeviceIdentity {
 public:
  std::string UniqueIdentifier() override { return id; }
  std::string id = "sim-device-0001";
};

class SimBrowserOpener : public BrowserOpener {
 public:
  bool OpenUrl(const std::string& url) override {
    if (!IsWebAddress(url)) {
      refused.push_back(url);
      return false;
    }
    opened.push_back(url);
    return available;
  }
  // False: a device on which no browser opens.
  bool available = true;
  std::vector<std::string> opened;
  std::vector<std::string> refused;
};

}  // namespace arbook
