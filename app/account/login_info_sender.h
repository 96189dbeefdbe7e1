#pragma once
// LoginInfoSender: carries the login found at start-up on "loginTemp" across the scene change.
// In the first frame in which the base scene's registry exists it destroys itself; when
// destroyed it hands the user and the logged-in flag to the registry and, for a login, has the
// main menu show the logged-in icon.
#include <memory>

#include "core/user_info.h"
#include "platform/engine/component.h"

namespace arbook {

class LoginInfoSender : public Component {
 public:
  const char* Kind() const override { return "LoginInfoSender"; }

  // "loginTemp" with a LoginInfoSender, marked to survive scene changes.
  static LoginInfoSender* Create(std::shared_ptr<UserInfo> user, bool logined);

  bool isLogined = false;
  std::shared_ptr<UserInfo> userInfo = std::make_shared<UserInfo>();

 protected:
  void OnFrame() override;
  void OnDestroy() override;
};

}  // namespace arbook
