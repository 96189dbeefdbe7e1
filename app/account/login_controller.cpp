/*
 * Runs the account screen: it binds the panels' controls by object name, turns button presses and
 * keys into panel switches or service requests, and shows the results. A request locks its panel's
 * controls and runs as a routine; the matching result handler shows the answer and unlocks them.
 * The login state lives in the Data registry, which a login attempt resets first and a success
 * marks as logged in. The details panel is shown in addition to the login panel, which stays
 * active. OnCreate has to fill the references before the first frame and the handlers use them.
 */
#include "account/login_controller.h"

#include <charconv>

#include "account/ar_camera_switch.h"
#include "account/rect_transform_extension.h"
#include "account/remembered_login.h"
#include "core/data.h"
#include "platform/engine/engine.h"
#include "platform/engine/service.h"
#include "platform/services/application.h"
#include "platform/services/browser_opener.h"
#include "platform/services/localization.h"
#include "platform/services/settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/soft_keyboard.h"
#include "shell/canvas_manager.h"

namespace arbook {

namespace {

std::string Tr(const char* key) { return LocalizationManager::Current().Translate(key); }

// The first component of type T whose object has exactly this name, or null when the panel is
// unset or nothing matches. The search is per panel because "fld_ID" and "fld_PW" occur in both
// the login and the register panel.
template <class T>
T* FindNamed(const Ref<Object>& panel, const std::string& name) {
  if (!panel) return nullptr;
  for (T* c : panel->GetComponentsInChildren<T>(true))
    if (c->object()->name == name) return c;
  return nullptr;
}

// Like the helpers below, skips an empty reference, so a template that lacks a control does not
// stop the screen.
void SetText(const Ref<Text>& t, std::string s) {
  if (Text* text = t.get()) text->SetText(std::move(s));
}

void ClearField(const Ref<InputField>& f) {
  if (InputField* field = f.get()) field->SetText("");
}

void SetShown(const Ref<Object>& obj, bool shown) {
  if (Object* o = obj.get()) o->SetActive(shown);
}

bool Shown(const Ref<Object>& obj) { return obj && obj->activeSelf(); }

template <class S>
void SetInteractable(const Ref<S>& s, bool on) {
  if (S* sel = s.get()) sel->SetInteractable(on);
}

void PutPicture(const Ref<Image>& img, const SpritePtr& sprite) {
  if (Image* image = img.get()) {
    image->SetSprite(sprite);
    // The native size follows the sprite, so it is taken after the new one is set.
    image->SetNativeSize();
  }
}

// A date part as a plain number: 2021, 3, 5.
std::string PlainNumber(float v) {
  char buf[32];
  // to_chars writes the shortest text that reads back as the same float, so 3.0f becomes "3"
  // without a decimal point, whatever the locale.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// The picture of the current language: Chinese and English by their fonts, Korean otherwise.
const SpritePtr& ByFont(const SpritePtr& chn, const SpritePtr& eng, const SpritePtr& kor) {
  // The result refers to one of the arguments, so it has to be copied before any temporary among
  // them dies, as the assignments in OnCreate do.
  if (Data::font() == Data::chnFont()) return chn;
  if (Data::font() == Data::engFont()) return eng;
  return kor;
}

}  // namespace

LoginController::LoginController() {
  // The prefix names the panel a button sits on: lLogin and rRegister send their own panel's form,
  // while lRegister and rLogin only switch to the other panel.
  AddAction("lLogin", [this] { lLogin(); });
  AddAction("lRegister", [this] { lRegister(); });
  AddAction("lFindAccount", [this] { lFindAccount(); });
  AddAction("rLogin", [this] { rLogin(); });
  AddAction("rRegister", [this] { rRegister(); });
  AddAction("Logout", [this] { Logout(); });
  AddAction("ChangePW", [this] { ChangePW(); });
  AddAction("Home", [this] { Home(); });
}

// ---- creation and first frame ----

void LoginController::OnCreate() {
  // All three panels are active from here until OnFirstFrame hides two of them, so Shown does not
  // yet tell which panel the user is on.
  SetShown(loginCell, true);
  SetShown(registerCell, true);
  SetShown(infoCell, true);

  titleLog = ByFont(Data::loginChn(), Data::loginEng(), Data::loginKor());
  titleReg = ByFont(Data::registerChn(), Data::registerEng(), Data::registerKor());
  titleNor = ByFont(Data::memberInfoChn(), Data::memberInfoEng(), Data::memberInfoKor());

  log_ID = FindNamed<InputField>(loginCell, "fld_ID");
  log_PW = FindNamed<InputField>(loginCell, "fld_PW");
  reg_ID = FindNamed<InputField>(registerCell, "fld_ID");
  reg_PW = FindNamed<InputField>(registerCell, "fld_PW");
  reg_Name = FindNamed<InputField>(registerCell, "fld_Name");
  reg_Email = FindNamed<InputField>(registerCell, "fld_Email");
  explainTxt = FindNamed<Text>(halfImageCell, "noLo_ScreenExplainTxt");
  log_Error = FindNamed<Text>(loginCell, "txt_LoginError");
  reg_Error = FindNamed<Text>(registerCell, "txt_RegisterError");
  inf_Name = FindNamed<Text>(infoCell, "foLo_NameField");
  inf_EMail = FindNamed<Text>(infoCell, "foLo_EMailField");
  inf_Date = FindNamed<Text>(infoCell, "foLo_DateField");
  btn_Login = FindNamed<Button>(loginCell, "btn_lLogin");
  btn_ToRegister = FindNamed<Button>(loginCell, "btn_lRegister");
  btn_Register = FindNamed<Button>(registerCell, "btn_rRegister");
  btn_ToLogin = FindNamed<Button>(registerCell, "btn_rLogin");
  btn_Logout = FindNamed<Button>(infoCell, "btn_Logout");
}

void LoginController::OnFirstFrame() {
  Controller::OnFirstFrame();
  PutPicture(logTitle, titleLog);
  PutPicture(regTitle, titleReg);

  SetText(log_Error, "");
  SetText(reg_Error, "");
  // Hidden before WriteUserInfo below, which shows the details panel again for a user who is
  // already logged in.
  SetShown(registerCell, false);
  SetShown(infoCell, false);
  SetShown(homeBtn, true);

  // Comes before the details and the explanation are written, because it may replace a label's
  // text according to its object's name.
  LocalizeTexts();
  if (Data::isLogined()) WriteUserInfo();
  SetExplain("UI_LoginTitle");
  if (Text* t = explainTxt.get()) t->SetFont(Data::font());

  // Paired with OnDestroy, which switches the behaviour on again.
  ArCameraSwitch::SetCameraBehaviourEnabled(false);

  if (Data::font() == Data::korFont())
    for (const Ref<Text>& t : checkAligns)
      if (Text* text = t.get()) CanvasManager::EditTextProp(RectTransformOf(text->object()));
}

void LoginController::LocalizeTexts() {
  const FontPtr& font = Data::font();
  for (Text* text : object()->GetComponentsInChildren<Text>(true)) {
    const NameTerm term = TermForObjectName(text->object()->name);
    // Leave keeps both text and font, Translate replaces both, and any other kind keeps the text
    // and changes only the font.
    if (term.kind == NameLocalization::Leave) continue;
    if (term.kind == NameLocalization::Translate) text->SetText(LocalizationManager::Current().Translate(term.key));
    text->SetFont(font);
  }
}

void LoginController::OnDestroy() { ArCameraSwitch::SetCameraBehaviourEnabled(true); }

// ---- panels and buttons ----

void LoginController::lLogin() {
  // Checked before LoginBtn, so a press without a network neither resets the user record nor locks
  // the controls.
  if (Application::internetReachability() == NetworkReachability::NotReachable) {
    CanvasManager::StartPop(Tr("UI_RegiErrorNet"));
    return;
  }
  LoginBtn();
}

void LoginController::LoginBtn() {
  // The attempt starts from an empty, logged-out record, so a failed login does not leave the
  // previous user in the registry.
  if (Data* data = Data::data()) {
    data->l_UserInfo = std::make_shared<UserInfo>();
    data->b_IsLogined = false;
  }
  SetLoginControls(false);
  SetText(log_Error, "");
  // The values carry no names, so their position tells them apart: ID first, then password.
  std::vector<std::string> inputs{log_ID ? log_ID->text() : "", log_PW ? log_PW->text() : ""};
  StartRoutine(StartNetwork(
      Enums::SignalType::Login, [this](int pos, std::string output) { OnLoginResult(pos, output); },
      std::move(inputs)));
}

void LoginController::OnLoginResult(int pos, const std::string& output) {
  if (pos == -1) {
    if (Data* data = Data::data()) {
      data->b_IsLogined = true;
      const UserInfo& user = *data->l_UserInfo;
      // The ID and password come from the registry's record, which the request filled, and not
      // from the input fields, whose text may differ by now.
      remembered_login::Remember(user.id, user.password);
      WriteOfflineInfo(user);
    }
    WriteUserInfo();
  } else {
    SetText(log_Error, output);
    StartFadeCor(0, {log_Error});
  }
  // Runs after success too: the login panel is still there when Logout hides the details, and its
  // controls must work then.
  SetLoginControls(true);
}

void LoginController::rRegister() { RegisterBtn(); }

void LoginController::RegisterBtn() {
  SetRegisterControls(false);
  SetText(reg_Error, "");
  auto textOf = [](const Ref<InputField>& f) { return f ? f->text() : std::string(); };
  // Position gives the meaning here as well: ID, password, name, e-mail.
  std::vector<std::string> inputs{textOf(reg_ID), textOf(reg_PW), textOf(reg_Name), textOf(reg_Email)};
  StartRoutine(StartNetwork(
      Enums::SignalType::Register, [this](int pos, std::string output) { OnRegisterResult(pos, output); },
      std::move(inputs)));
}

void LoginController::OnRegisterResult(int pos, const std::string& output) {
  if (pos == -1) {
    // Also empties the register error line, which matters because the timer started below replaces
    // any timer that was due to clear it.
    ClearRegisterFields();
    SetShown(registerCell, false);
    SetShown(loginCell, true);
    ClearField(log_ID);
    ClearField(log_PW);
    SetExplain("UI_LoginTitle");
    // The login panel's error line also carries the good news after a registration, and the timer
    // removes it like an error.
    SetText(log_Error, output);
    StartFadeCor(0, {log_Error});
  } else {
    SetText(reg_Error, output);
    StartFadeCor(0, {reg_Error});
  }
  SetRegisterControls(true);
}

void LoginController::lRegister() {
  ClearLoginFields();
  SetShown(loginCell, false);
  SetShown(registerCell, true);
  ClearRegisterFields();
  SetExplain("UI_RegisterTitle");
}

void LoginController::rLogin() {
  ClearRegisterFields();
  SetShown(loginCell, true);
  SetShown(registerCell, false);
  ClearLoginFields();
  SetExplain("UI_LoginTitle");
}

// The Back key's way from the register panel to the login panel, ending in the same state as
// rLogin.
void LoginController::ShowLoginPanelFromRegister() {
  ClearRegisterFields();
  SetShown(registerCell, false);
  SetShown(loginCell, true);
  ClearLoginFields();
  SetExplain("UI_LoginTitle");
}

void LoginController::WriteUserInfo() {
  SetShown(infoCell, true);
  PutPicture(titleImg, titleNor);
  // The shared pointer keeps this record alive while the labels are written. Without a user the
  // panel is shown with its labels unchanged.
  const std::shared_ptr<UserInfo> user = Data::data() ? Data::userInfo() : nullptr;
  if (!user) return;
  SetText(inf_Name, user->userName);
  SetText(inf_EMail, user->eMail);
  // The parts are not padded: {2021, 3, 5} is shown as "2021-3-5".
  SetText(inf_Date, PlainNumber(user->registerDate[0]) + "-" + PlainNumber(user->registerDate[1]) + "-" +
                        PlainNumber(user->registerDate[2]));
}

void LoginController::Logout() {
  if (Data* data = Data::data()) {
    data->l_UserInfo = std::make_shared<UserInfo>();
    data->b_IsLogined = false;
  }
  // Both stored copies have to go along with the registry's: the next start restores a login from
  // the remembered ID and password when online and from the record file when offline.
  remembered_login::Forget();
  RemoveOfflineInfo();
  SetShown(infoCell, false);
  ClearLoginFields();
  SetExplain("UI_LoginTitle");
}

void LoginController::lFindAccount() {
  BrowserOpener* browser = Service<BrowserOpener>::Get();
  // A page that does not open says so rather than leave the tap unanswered.
  if (!browser || !browser->OpenUrl(Settings::Current().helpUrl))
    CanvasManager::StartPop(LocalizationManager::Current().Translate("UI_CannotOpenPage"));
}

// Opens the same help page as lFindAccount; no password is handled here.
void LoginController::ChangePW() { lFindAccount(); }

void LoginController::Home() { CanvasManager::StartUI(Enums::UI::main); }

void LoginController::OnFrame() {
  // Enter presses the shown panel's main button (log in, sign up), as a click would.
  if (Engine::Current()->input().GetKeyDown(KeyCode::Return) && !Shown(infoCell)) {
    // The details panel was ruled out above because the login panel stays active with it, and
    // Enter would otherwise press the login button again.
    Ref<Button>& main = Shown(registerCell) ? btn_Register : btn_Login;
    if (Button* b = main.get(); b && b->isActiveAndEnabled()) b->Press();
  }
  if (!Engine::Current()->input().GetKeyDown(KeyCode::Back)) return;
  // Back leaves for the main menu from the details or the login panel, but from the register panel
  // it goes back just one step, to the login panel.
  if (Shown(infoCell) || !Shown(registerCell)) {
    CanvasManager::StartUI(Enums::UI::main);
  } else {
    ShowLoginPanelFromRegister();
  }
}

void LoginController::ClearLoginFields() {
  ClearField(log_ID);
  ClearField(log_PW);
  SetText(log_Error, "");
}

void LoginController::ClearRegisterFields() {
  ClearField(reg_ID);
  ClearField(reg_PW);
  ClearField(reg_Name);
  ClearField(reg_Email);
  SetText(reg_Error, "");
}

void LoginController::SetExplain(const char* key) { SetText(explainTxt, Tr(key)); }

// Includes the button to the other panel, so that it cannot switch panels while an answer is
// awaited.
void LoginController::SetLoginControls(bool on) {
  SetInteractable(btn_Login, on);
  SetInteractable(btn_ToRegister, on);
  SetInteractable(log_ID, on);
  SetInteractable(log_PW, on);
}

void LoginController::SetRegisterControls(bool on) {
  SetInteractable(btn_Register, on);
  SetInteractable(btn_ToLogin, on);
  SetInteractable(reg_ID, on);
  SetInteractable(reg_PW, on);
  SetInteractable(reg_Name, on);
  SetInteractable(reg_Email, on);
}

// ---- error-line timer ----

void LoginController::StartFadeCor(float additional, std::vector<Ref<Text>> removings) {
  // Both error lines share one timer. A stopped timer no longer clears its line, so code that
  // leaves a panel has to empty that panel's line itself.
  if (fadeCor) StopRoutine(*fadeCor);
  fadeCor.reset();
  timerRunning_ = false;
  const RoutineHandle handle = StartRoutine(StartTimer(additional, std::move(removings)));
  // A timer that ended inside StartRoutine has already forgotten itself.
  if (timerRunning_) fadeCor = handle;
}

// Adds up frame times and clears the lines once the sum reaches fadeTime + additional: with 10 and
// 0, after about 600 frames at 60 per second. A limit of zero or less never suspends, so the
// routine ends inside StartRoutine. The list is taken by value because the routine outlives the
// call that started it.
Routine LoginController::StartTimer(float additional, std::vector<Ref<Text>> removings) {
  timerRunning_ = true;
  float elapsed = 0;
  while (elapsed < fadeTime + additional) {
    elapsed += Time::deltaTime();
    co_await NextFrame();
  }
  for (const Ref<Text>& t : removings) SetText(t, "");
  // Forgets the handle from inside the routine, so the next StartFadeCor does not try to stop a
  // finished one.
  fadeCor.reset();
  timerRunning_ = false;
}

// ---- soft-keyboard lift ----

float LoginController::GetKeyboardHeight() const {
  SoftKeyboard* keyboard = Service<SoftKeyboard>::Get();
  Canvas* canvas = object()->GetComponentInParent<Canvas>();
  if (!keyboard || !canvas) return 0;
  const float screenHeight = canvas->screenSize().y;
  return screenHeight - keyboard->VisibleFrameHeight(screenHeight);
}

void LoginController::OnLateFrame() { LiftAboveKeyboard(); }

// Works in percent of the screen height, which lets pixel measurements be applied to the screen's
// own units. On a 2000-pixel screen with an 800-pixel keyboard k is 40; a field whose bottom edge
// is at 1600 has a room of 20, so the screen rises by 20 percent of its rect height.
void LoginController::LiftAboveKeyboard() {
  RectTransform* screen = RectTransformOf(object());
  if (!screen) return;
  EventSystem* events = EventSystem::current();
  Canvas* canvas = object()->GetComponentInParent<Canvas>();
  Selectable* selected = events ? events->selected() : nullptr;
  RectTransform* control = selected ? RectTransformOf(selected->object()) : nullptr;
  // Stays zero when no control is selected or the keyboard is hidden, so the assignments at the
  // end put the screen back.
  float lift = 0;
  SoftKeyboard* keyboard = Service<SoftKeyboard>::Get();
  if (control && canvas && keyboard && keyboard->visible()) {
    const Rect r = RectTransformExtension::GetScreenRect(*control, *canvas);
    const float screenHeight = canvas->screenSize().y;
    const float k = GetKeyboardHeight() / screenHeight * 100;
    const float room = (screenHeight - (r.y + r.height)) / screenHeight * 100;
    // The control is measured with any present lift included, and returning here leaves that lift
    // in place.
    if (k <= room) return;
    lift = (k - room) * (screen->rect().height / 100);
  }
  // Equal offsets on both corners move the screen without changing its height.
  screen->offsetMin = {0, lift};
  screen->offsetMax = {0, lift};
}

}  // namespace arbook
