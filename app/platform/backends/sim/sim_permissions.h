#pragma once
// Sim backend of the permission service (PermissionService, services/permission_service.h).
// Implements:
//   - grants: everything by default, less what was denied, plus what was granted since
//     (the host's --deny list, the driver's `grant`, a test's Grant/Deny);
//   - requests: recorded in order and never answered, as a user who has not yet chosen.
#include <set>
#include <string>
#include <vector>

#include "platform/services/permission_service.h"

namespace arbook {

class SimPermissions final : public PermissionService {
 public:
  bool IsGranted(const std::string& permission) const override;
  void Request(const std::string& permission) override { requests_.push_back(permission); }

  void Grant(const std::string& permission);
  void Deny(const std::string& permission);
  // Everything granted again, the denials forgotten.
  void GrantAll();
  // The permissions the app asked for, in order.
  const std::vector<std::string>& requests() const { return requests_; }
  // Back to the start state: everything granted, no request recorded.
  void Reset();

 private:
  bool allByDefault_ = true;
  std::set<std::string> granted_, denied_;
  std::vector<std::string> requests_;
};

}  // namespace arbook
