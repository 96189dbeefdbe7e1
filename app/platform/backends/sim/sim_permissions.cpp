/*
 * Answers permission queries from a default and two sets: Grant and Deny move a name from one set
 * to the other, and a denial outweighs the default until it is lifted.
 */
#include "platform/backends/sim/sim_permissions.h"

namespace arbook {

bool SimPermissions::IsGranted(const std::string& permission) const {
  if (denied_.count(permission)) return false;
  return allByDefault_ || granted_.count(permission);
}

void SimPermissions::Grant(const std::string& permission) {
  denied_.erase(permission);
  granted_.insert(permission);
}

void SimPermissions::Deny(const std::string& permission) {
  granted_.erase(permission);
  denied_.insert(permission);
}

void SimPermissions::GrantAll() {
  denied_.clear();
  allByDefault_ = true;
}

void SimPermissions::Reset() { *this = SimPermissions{}; }

}  // namespace arbook
