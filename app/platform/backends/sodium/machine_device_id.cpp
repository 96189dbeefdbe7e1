#include "platform/backends/sodium/machine_device_id.h"

#include <sodium.h>

#include <fstream>

#include "platform/backends/sodium/sodium_sealer.h"

namespace arbook::sodium {

namespace {

// Names this app in the hash, so that its device id matches no other program's use of the
// same machine id. It is an application label, not a secret.
constexpr char kAppKeyLabel[] = "arbook device id v1";

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

}  // namespace

MachineDeviceId::MachineDeviceId() : files_{"/etc/machine-id", "/var/lib/dbus/machine-id"} {}

std::string MachineDeviceId::HashMachineId(const std::string& machineId) {
  if (!Ready()) return {};
  unsigned char appKey[crypto_generichash_KEYBYTES];
  crypto_generichash(appKey, sizeof appKey, reinterpret_cast<const unsigned char*>(kAppKeyLabel),
                     sizeof kAppKeyLabel - 1, nullptr, 0);
  unsigned char out[16];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(machineId.data()), machineId.size(),
                     appKey, sizeof appKey);
  char hex[sizeof out * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, out, sizeof out);
  return hex;
}

std::string MachineDeviceId::UniqueIdentifier() {
  if (!cached_.empty()) return cached_;
  for (const std::string& file : files_) {
    const std::string id = FirstLine(file);
    if (!id.empty()) return cached_ = HashMachineId(id);
  }
  // Without a machine id every run of this machine still sends the same value.
  return cached_ = HashMachineId("no machine id");
}

}  // namespace arbook::sodium
