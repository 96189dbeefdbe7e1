#pragma once
// The permission service (Service<PermissionService>): runtime permissions as the platform
// grants them. The sim (backends/sim) grants what the host's options allow and records each
// request; the driver's `grant` grants later, as a device's system settings would.
#include <string>

#include "platform/engine/service.h"

namespace arbook {

class PermissionService {
 public:
  static constexpr const char* kServiceName = "permissions";
  virtual ~PermissionService() = default;
  virtual bool IsGranted(const std::string& permission) const = 0;
  // Asks the platform to show its request; the answer arrives later, if ever.
  virtual void Request(const std::string& permission) = 0;
};

}  // namespace arbook
