/*
 * Carries one login or register from the input check to the callback as a coroutine. Inputs that
 * fail the check are reported without sending anything; otherwise the form is posted and the
 * routine yields each frame until the request is done. A login's user record is filled before
 * `output` runs, because OnLoginResult reads it there.
 */
#include <memory>

#include "account/account_client.h"
#include "account/login_controller.h"
#include "core/data.h"
#include "platform/engine/service.h"
#include "platform/services/device_id.h"

namespace arbook {

Routine LoginController::StartNetwork(Enums::SignalType type, Output output, std::vector<std::string> inputs) {
  AccountResult result = account::CheckInputs(type, inputs);
  if (result.pos == 0) {
    output(result.pos, result.output);
    co_return;
  }
  // The record a successful login fills: the one the caller put in place before starting.
  std::shared_ptr<UserInfo> user = Data::data() ? Data::userInfo() : nullptr;

  WebRequestPtr request;
  // The check above has passed, so a login has at least two inputs and the indexing stays in
  // range.
  if (type == Enums::SignalType::Login) {
    DeviceIdentity* device = Service<DeviceIdentity>::Get();
    request = account::Post(account::kLoginPage,
                            account::LoginForm(inputs[0], inputs[1], title, device ? device->UniqueIdentifier() : ""));
  } else {
    request = account::Post(account::kRegisterPage, account::RegisterForm(inputs, title));
  }
  while (!request->done()) co_await EndOfFrame();

  if (type == Enums::SignalType::Login) {
    result = account::MapLoginAnswer(*request);
    if (result.pos == -1 && user) {
      user->id = inputs[0];
      user->password = inputs[1];
      account::FillFromLoginAnswer(*user, request->text());
    }
  } else {
    result = account::MapRegisterAnswer(*request);
  }
  request.reset();
  output(result.pos, result.output);
}

}  // namespace arbook
