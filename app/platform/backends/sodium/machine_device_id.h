#pragma once
// Implements: DeviceIdentity on a desktop. The machine id (/etc/machine-id, else
// /var/lib/dbus/machine-id) hashed with BLAKE2b under an app-specific key, as 32 hex digits:
// stable for this machine and this app, and the raw machine id never leaves the process.
#include <string>
#include <vector>

#include "platform/services/device_id.h"

namespace arbook::sodium {

class MachineDeviceId : public DeviceIdentity {
 public:
  // `machineIdFiles` are tried in order; the defaults are the two system files.
  MachineDeviceId();
  explicit MachineDeviceId(std::vector<std::string> machineIdFiles) : files_(std::move(machineIdFiles)) {}
  std::string UniqueIdentifier() override;

  // The identifier for a given machine id (exposed for tests).
  static std::string HashMachineId(const std::string& machineId);

 private:
  std::vector<std::string> files_;
  std::string cached_;
};

}  // namespace arbook::sodium
