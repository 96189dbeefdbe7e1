#include "account/startup_login.h"

namespace arbook {

// Until the account client exists nobody is remembered, so both paths start logged out.
void StartupLogin::OfflineLogin() {}

Routine StartupLogin::AutoLogin(std::function<void()> done) {
  if (done) done();
  co_return;
}

}  // namespace arbook
