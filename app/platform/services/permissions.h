#pragma once
// Runtime permissions. The sim backend grants what the host configured (all, less the
// driver's --deny list) and records requests; `grant` from the driver or the system settings
// of a real device grant later. The desktop host grants what its devices allow.
#include <set>
#include <string>
#include <vector>

namespace arbook {

class Permissions {
 public:
  static bool HasUserAuthorizedPermission(const std::string& permission);
  // Asks the platform to show its request; the answer arrives later, if ever.
  static void RequestUserPermission(const std::string& permission);

  // Device side.
  static void Grant(const std::string& permission);
  static void Deny(const std::string& permission);
  static void GrantAll();
  static const std::vector<std::string>& requests();
  static void Reset();
};

}  // namespace arbook
