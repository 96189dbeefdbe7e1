/*
 * Turns a saved login into a UserInfo and hands it to LoginInfoSender, either from the local
 * record or by posting the remembered ID and password. AutoLogin waits for the answer frame by
 * frame, and each of its exits calls done, so a refused or failed login does not hold up the
 * caller.
 */
#include "account/startup_login.h"

#include "account/account_client.h"
#include "account/login_controller.h"
#include "account/login_info_sender.h"
#include "account/remembered_login.h"
#include "platform/engine/service.h"
#include "platform/services/device_id.h"
#include "platform/services/preferences.h"

namespace arbook {

void StartupLogin::OfflineLogin() {
  if (std::shared_ptr<UserInfo> user = LoginController::ReadOfflineInfo())
    LoginInfoSender::Create(std::move(user), true);
}

Routine StartupLogin::AutoLogin(std::function<void()> done) {
  const std::string id = Preferences::GetString("UsedID");
  if (id.empty()) {
    done();
    co_return;
  }
  const std::optional<std::string> password = remembered_login::Unprotect(Preferences::GetString("UsedPW"));
  if (!password) {
    done();
    co_return;
  }
  DeviceIdentity* device = Service<DeviceIdentity>::Get();
  WebRequestPtr request = account::Post(
      account::kLoginPage, account::LoginForm(id, *password, kTitle, device ? device->UniqueIdentifier() : ""));
  while (!request->done()) co_await EndOfFrame();

  // A request that went through is not enough: the answer must also contain kLoginSuccess,
  // otherwise no sender is created.
  if (!request->isNetworkError() && !request->isHttpError() &&
      request->text().find(account::kLoginSuccess) != std::string_view::npos) {
    auto user = std::make_shared<UserInfo>();
    user->id = id;
    user->password = *password;
    account::FillFromLoginAnswer(*user, request->text());
    LoginInfoSender::Create(std::move(user), true);
  }
  // The request goes only after FillFromLoginAnswer has read its text.
  request.reset();
  done();
}

}  // namespace arbook
