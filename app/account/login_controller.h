#pragma once
// LoginController: the account screen. Three panels (log in, register, member details) under
// an explanation line; requests go to the account service through StartNetwork; a successful
// login is remembered ("UsedID", "UsedPW" in protected form) and written to the offline
// record. Error lines clear themselves after `fadeTime` seconds, and the screen moves up
// above the soft keyboard while a field near the bottom is being typed into.
//
// Sections: creation and first frame, panels and buttons (login_controller.cpp) - the request
// routine (login_controller_network.cpp) - the offline record (offline_info.cpp).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/enums.h"
#include "core/user_info.h"
#include "platform/engine/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "shell/controller.h"

namespace arbook {

class LoginController : public Controller {
 public:
  const char* Kind() const override { return "LoginController"; }

  LoginController();

  // ---- set in the template ----
  Ref<Object> loginCell, registerCell, infoCell, halfImageCell, homeBtn;
  Ref<Image> titleImg, logTitle, regTitle;
  std::vector<Ref<Text>> checkAligns;
  std::string title = "bk";
  float fadeTime = 10;

  // ---- found by name at creation ----
  Ref<InputField> log_ID, log_PW, reg_ID, reg_PW, reg_Name, reg_Email;
  Ref<Text> explainTxt, log_Error, reg_Error, inf_Name, inf_EMail, inf_Date;
  Ref<Button> btn_Login, btn_ToRegister, btn_Register, btn_ToLogin, btn_Logout;

  // ---- chosen by the current font at creation ----
  SpritePtr titleLog, titleReg, titleNor;

  // The error-line timer running now, if any.
  std::optional<RoutineHandle> fadeCor;

  // Operations reached by button name.
  void lLogin();
  void lRegister();
  void lFindAccount();
  void rLogin();
  void rRegister();
  void Logout();
  void ChangePW();
  void Home();

  void LoginBtn();
  void RegisterBtn();
  void WriteUserInfo();
  void StartFadeCor(float additional, std::vector<Ref<Text>> removings);
  Routine StartTimer(float additional, std::vector<Ref<Text>> removings);
  // The soft keyboard's height in pixels: the screen height minus the visible display frame;
  // 0 when the platform cannot say.
  float GetKeyboardHeight() const;

  // Runs one request and calls `output` exactly once with the code (-1 success, 0 failure)
  // and the text to show. A successful login fills the registry's current user record.
  using Output = std::function<void(int pos, std::string output)>;
  Routine StartNetwork(Enums::SignalType type, Output output, std::vector<std::string> inputs);

  // The offline login record: "<data>/Data/offlineInfo", six lines, the password protected.
  // Write takes the registry's current user; false when the file could not be written.
  static bool WriteOfflineInfo();
  static bool WriteOfflineInfo(const UserInfo& user);
  // A new record from the file, or nothing when there is no usable one.
  static std::shared_ptr<UserInfo> ReadOfflineInfo();
  // Removes the record (at logout, so an offline start stays logged out).
  static void RemoveOfflineInfo();
  static std::string OfflineInfoPath();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnDestroy() override;

 private:
  void LocalizeTexts();
  void ShowLoginPanelFromRegister();
  void ClearLoginFields();
  void ClearRegisterFields();
  void SetExplain(const char* key);
  void SetLoginControls(bool on);
  void SetRegisterControls(bool on);
  void OnLoginResult(int pos, const std::string& output);
  void OnRegisterResult(int pos, const std::string& output);
  void LiftAboveKeyboard();

  bool timerRunning_ = false;
};

}  // namespace arbook
