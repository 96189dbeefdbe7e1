#pragma once
// Runtime permissions as the app asks for them: a thin face over the permission service
// (permission_service.h), so the screens read as they were written.
#include <string>

#include "platform/services/permission_service.h"

namespace arbook {

class Permissions {
 public:
  static bool HasUserAuthorizedPermission(const std::string& permission) {
    return Service<PermissionService>::Current().IsGranted(permission);
  }
  // Asks the platform to show its request; the answer arrives later, if ever.
  static void RequestUserPermission(const std::string& permission) {
    Service<PermissionService>::Current().Request(permission);
  }
};

}  // namespace arbook
