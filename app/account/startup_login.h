#pragma once
// The login step of start-up: restores the previous run's login, offline from the local login
// record, online by logging in again. Whatever it finds, start-up goes on afterwards.
#include <functional>

#include "platform/engine/routine.h"

namespace arbook {

class StartupLogin {
 public:
  // Offline: immediate.
  static void OfflineLogin();
  // Online: step-wise; calls `done` exactly once.
  static Routine AutoLogin(std::function<void()> done);
};

}  // namespace arbook
