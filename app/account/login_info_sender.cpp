/*
 * Holds a start-up login until the Data registry exists; OnFrame only destroys the object and
 * OnDestroy does the hand-over, so a destruction from elsewhere delivers the login too.
 */
#include "account/login_info_sender.h"

#include "core/data.h"
#include "platform/engine/engine.h"
#include "shell/main_controller.h"

namespace arbook {

LoginInfoSender* LoginInfoSender::Create(std::shared_ptr<UserInfo> user, bool logined) {
  Object* obj = Object::Create("loginTemp");
  auto* sender = obj->AddComponent<LoginInfoSender>();
  // A missing user becomes an empty record, so the registry is not handed a null pointer.
  sender->userInfo = user ? std::move(user) : std::make_shared<UserInfo>();
  sender->isLogined = logined;
  Engine::Current()->scenes().DontDestroyOnLoad(obj);
  return sender;
}

void LoginInfoSender::OnFrame() {
  if (Data::data()) Destroy(object());
}

void LoginInfoSender::OnDestroy() {
  Data* data = Data::data();
  // Destroyed without a registry (the app is shutting down): nothing to hand over.
  if (!data) return;
  data->b_IsLogined = isLogined;
  data->l_UserInfo = userInfo;
  if (isLogined)
    if (MainController* menu = Data::mainController()) menu->CheckLogIcon(true);
}

}  // namespace arbook
