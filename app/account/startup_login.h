#pragma once
// The login step of start-up: restores the previous run's login, offline from the local login
// record, online by logging in again with the remembered ID and password. Whatever it finds,
// start-up goes on afterwards; a login found crosses into the base scene on "loginTemp".
#include <functional>

#include "platform/engine/routine.h"

namespace arbook {

class StartupLogin {
 public:
  // The `title` the auto-login names the book series by, the same as the account screen's.
  static constexpr const char* kTitle = "bk";

  // Offline: immediate.
  static void OfflineLogin();
  // Online: step-wise; calls `done` exactly once. An empty "UsedID", or a remembered password
  // that does not open, sends nothing.
  static Routine AutoLogin(std::function<void()> done);
};

}  // namespace arbook
