// The account screen on the real base scene: panels, buttons, the error-line timer, the back
// key, the keyboard lift, and what a login leaves behind (never the typed password).
#include <fstream>
#include <sstream>

#include "platform/services/ar_kit.h"
#include "account/remembered_login.h"
#include "account_fixture.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/services/localization.h"
#include "platform/services/preferences.h"
#include "platform/services/settings.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/engine/service.h"
#include "shell/canvas_manager.h"
#include "shell/main_controller.h"

namespace arbook::test {
namespace {

// Drives the account screen by filling fields, tapping buttons and stepping frames, then checks
// panels, texts, preferences and files. Replies come either from a real account server, started by
// StartAccountServer, or from the text a test hands to scripted.Answer when it needs one
// particular reply. Most expected texts go through the same translation lookup as the app, so
// rewording a translation breaks no test. Frame counts assume 60 steps a second.
std::string Tr(const char* key) { return LocalizationManager::Current().Translate(key); }

class LoginScreenTest : public AccountFixture {
 protected:
  // Gives null when there is no screen, as Button and TextOf below also cope with a missing
  // widget, so a check can fail instead of crashing.
  Object* Screen() const { return login ? login->object() : nullptr; }
  Object* Named(const std::string& name) const { return Find(Screen(), name); }
  // The type needs its namespace here because this method's own name hides it inside the class.
  Object* Button(const Ref<arbook::Button>& b) const { return b ? b->object() : nullptr; }
  // A missing widget gives a marker and not an empty string, so a check for a cleared line cannot
  // pass by accident.
  static std::string TextOf(const Ref<Text>& t) { return t ? t->text() : "<none>"; }
  static bool Active(const Ref<Object>& o) { return o && o->activeInHierarchy(); }
  bool MainShown() const {
    // A canvas already marked for destruction can still be among the children, so it does not
    // count as shown.
    for (const auto& c : Data::canvasContainer()->object()->children())
      if (c->name == "MainUI" && !c->pendingDestroy()) return true;
    return false;
  }
  void TypeLogin(const std::string& id, const std::string& pw) {
    login->log_ID->SetText(id);
    login->log_PW->SetText(pw);
  }
  // True when all four controls are usable. A false result therefore proves that at least one is
  // locked, not that all are.
  bool LoginControlsInteractable() const {
    return login->btn_Login->interactable() && login->btn_ToRegister->interactable() && login->log_ID->interactable() &&
           login->log_PW->interactable();
  }
  // Every byte of every file under a folder.
  static std::string AllBytes(const std::filesystem::path& folder) {
    std::string all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      // Contents are joined without a separator. For a check that text is absent this is enough:
      // joining could create a match but cannot hide one.
      all += ss.str();
    }
    return all;
  }
};

TEST_F(LoginScreenTest, OpensOnTheLoginPanelLocalizedByObjectName) {
  StartBase();
  ArKit& kit = Service<ArKit>::Current();
  // Checked first, because the later check for false would mean nothing if the camera had been off
  // all along.
  ASSERT_TRUE(kit.cameraBehaviourEnabled()) << "the base scene switches the AR camera on";
  ASSERT_TRUE(OpenLogin());
  EXPECT_TRUE(Active(login->loginCell));
  EXPECT_FALSE(Active(login->registerCell));
  EXPECT_FALSE(Active(login->infoCell));
  EXPECT_TRUE(Active(login->homeBtn));
  EXPECT_EQ(TextOf(login->explainTxt), Tr("UI_LoginTitle"));
  // The translation key is the object's name with UI_ in front: txt_lLogin shows UI_txt_lLogin.
  EXPECT_EQ(Named("txt_lLogin")->GetComponent<Text>()->text(), Tr("UI_txt_lLogin"));
  EXPECT_EQ(Named("txt_IDHint")->GetComponent<Text>()->text(), Tr("UI_txt_IDHint"));
  EXPECT_EQ(login->logTitle->sprite(), Data::loginEng());
  ASSERT_TRUE(login->logTitle->sprite());
  EXPECT_EQ(RectTransformOf(login->logTitle->object())->sizeDelta().x, Data::loginEng()->width());
  EXPECT_FALSE(kit.cameraBehaviourEnabled()) << "off while the account screen exists";
  CanvasManager::StartUI(Enums::UI::main);
  // Two frames let the replaced screen go before the camera is checked again.
  Step(2);
  EXPECT_TRUE(kit.cameraBehaviourEnabled()) << "on again once it is gone";
}

TEST_F(LoginScreenTest, LoggedInOpensOnTheMemberPanel) {
  StartBase();
  // The login state is put in place by hand before the screen opens, since the opening panel
  // depends on it. No server takes part.
  auto user = std::make_shared<UserInfo>();
  user->userName = "Mina Park";
  user->eMail = "mina@example.org";
  user->registerDate = {2021, 3, 5};
  Data::data()->l_UserInfo = user;
  Data::data()->b_IsLogined = true;
  OpenLogin();
  EXPECT_TRUE(Active(login->infoCell));
  EXPECT_EQ(TextOf(login->inf_Name), "Mina Park");
  EXPECT_EQ(TextOf(login->inf_EMail), "mina@example.org");
  // Month and day are not padded with zeros: {2021, 3, 5} gives 2021-3-5.
  EXPECT_EQ(TextOf(login->inf_Date), "2021-3-5");
  EXPECT_EQ(login->titleImg->sprite(), Data::memberInfoEng());
}

TEST_F(LoginScreenTest, LoginThroughTheServiceShowsTheMemberPanelAndRemembersIt) {
  StartAccountServer();
  OpenLogin();
  // The account is made without the screen. The password is unusual enough that finding it in the
  // byte search below could not be chance.
  RegisterDirect("mina01", "TypedPassword-4711", "Mina Park", "mina@example.org");
  TypeLogin("mina01", "TypedPassword-4711");
  Tap(Button(login->btn_Login));
  // Checked before waiting for the reply: the controls are locked while the request is under way
  // and usable again once the member panel shows.
  EXPECT_FALSE(LoginControlsInteractable());
  ASSERT_TRUE(RunUntil([&] { return Active(login->infoCell); }));
  EXPECT_TRUE(LoginControlsInteractable());
  EXPECT_TRUE(Data::isLogined());
  EXPECT_EQ(TextOf(login->inf_Name), "Mina Park");
  EXPECT_EQ(Preferences::GetString("UsedID"), "mina01");
  const std::string usedPw = Preferences::GetString("UsedPW");
  EXPECT_NE(usedPw, "TypedPassword-4711");
  // The preference differs from the typed text but still has to open to exactly it.
  EXPECT_EQ(remembered_login::Unprotect(usedPw), std::optional<std::string>("TypedPassword-4711"));
  ASSERT_TRUE(std::filesystem::exists(data.path() / "Data" / "offlineInfo"));
  // Preferences are written out and the server is stopped before the search, so that what they
  // store is in the files being read.
  ASSERT_TRUE(Preferences::Save());
  server->Stop();
  EXPECT_EQ(AllBytes(data.path()).find("TypedPassword-4711"), std::string::npos);
  EXPECT_EQ(AllBytes(serverDir.path()).find("TypedPassword-4711"), std::string::npos);
}

TEST_F(LoginScreenTest, NoNetworkShowsThePopupAndSendsNothing) {
  OpenLogin();
  SetOnline(false);
  TypeLogin("mina01", "pw");
  Tap(Button(login->btn_Login));
  Step(2);
  Object* popup = nullptr;
  for (const auto& c : Data::canvasContainer()->object()->children())
    if (c->name == "PopupUI") popup = c.get();
  ASSERT_NE(popup, nullptr);
  bool found = false;
  // Looks through all the popup's texts, so the test does not depend on which object carries the
  // message.
  for (Text* t : popup->GetComponentsInChildren<Text>(true)) found = found || t->text() == Tr("UI_RegiErrorNet");
  EXPECT_TRUE(found);
  EXPECT_TRUE(LoginControlsInteractable());
  // An empty list shows that the network check comes before any request, not after a failed one.
  EXPECT_TRUE(scripted.Received().empty());
}

TEST_F(LoginScreenTest, ARefusedLoginsLineClearsAfterTenSeconds) {
  OpenLogin();
  scripted.Answer("Wrong Password");
  TypeLogin("mina01", "pw");
  Tap(Button(login->btn_Login));
  ASSERT_TRUE(RunUntil([&] { return TextOf(login->log_Error) == Tr("UI_error_login_PW"); }));
  // The two steps close in on ten seconds from both sides: after 585 frames the line must still be
  // there, after 605 it must be gone.
  Step(585);  // 9.75 s
  EXPECT_EQ(TextOf(login->log_Error), Tr("UI_error_login_PW"));
  Step(20);  // 10.08 s
  EXPECT_EQ(TextOf(login->log_Error), "");
}

TEST_F(LoginScreenTest, ASecondErrorReplacesTheFirstAndClearsTenSecondsAfterIt) {
  OpenLogin();
  scripted.Answer("Wrong Password");
  TypeLogin("mina01", "pw");
  Tap(Button(login->btn_Login));
  ASSERT_TRUE(RunUntil([&] { return TextOf(login->log_Error) == Tr("UI_error_login_PW"); }));
  // Five seconds into the first line's ten. If the first timer kept running, it would wipe the
  // second message about five seconds after it appeared, well before the 585 frames below are
  // over.
  Step(300);
  scripted.Answer("Wrong UserID");
  Tap(Button(login->btn_Login));
  ASSERT_TRUE(RunUntil([&] { return TextOf(login->log_Error) == Tr("UI_error_login_ID"); }));
  Step(585);
  EXPECT_EQ(TextOf(login->log_Error), Tr("UI_error_login_ID"));
  Step(20);
  EXPECT_EQ(TextOf(login->log_Error), "");
}

TEST_F(LoginScreenTest, RegistrationSuccessReturnsToTheLoginPanel) {
  OpenLogin();
  Tap(Button(login->btn_ToRegister));
  ASSERT_TRUE(Active(login->registerCell));
  EXPECT_FALSE(Active(login->loginCell));
  EXPECT_EQ(TextOf(login->explainTxt), Tr("UI_RegisterTitle"));
  login->reg_ID->SetText("mina01");
  login->reg_PW->SetText("pw");
  login->reg_Name->SetText("Mina");
  login->reg_Email->SetText("mina@example.org");
  scripted.Answer("Successfully Registered User");
  Tap(Button(login->btn_Register));
  ASSERT_TRUE(RunUntil([&] { return Active(login->loginCell); }));
  EXPECT_FALSE(Active(login->registerCell));
  // Success empties the login fields as well as the register fields.
  for (auto* f : {login->reg_ID.get(), login->reg_PW.get(), login->reg_Name.get(), login->reg_Email.get(),
                  login->log_ID.get(), login->log_PW.get()})
    EXPECT_EQ(f->text(), "");
  EXPECT_EQ(TextOf(login->explainTxt), Tr("UI_LoginTitle"));
  // The message appears on the login panel's line, and is compared as fixed text, not through a
  // translation key.
  EXPECT_EQ(TextOf(login->log_Error), "Register Success");
  EXPECT_TRUE(login->btn_Register->interactable());
  // 605 frames are just over ten seconds, so this message expires like an error does.
  Step(605);
  EXPECT_EQ(TextOf(login->log_Error), "");
}

TEST_F(LoginScreenTest, RegistrationRefusalShowsInTheRegisterLine) {
  StartAccountServer();
  OpenLogin();
  RegisterDirect("mina01", "pw", "Mina", "mina@example.org");
  Tap(Button(login->btn_ToRegister));
  login->reg_ID->SetText("mina01");
  login->reg_PW->SetText("pw");
  login->reg_Name->SetText("Mina");
  // The address differs from the first account's, so the refusal can only be about the ID.
  login->reg_Email->SetText("other@example.org");
  Tap(Button(login->btn_Register));
  ASSERT_TRUE(RunUntil([&] { return TextOf(login->reg_Error) == Tr("UI_error_used_ID"); }));
  EXPECT_TRUE(Active(login->registerCell));
}

TEST_F(LoginScreenTest, BackKeyPerPanel) {
  OpenLogin();
  Tap(Button(login->btn_ToRegister));
  // Text is left in the field so that the check after the back key proves it was cleared.
  login->reg_Name->SetText("half typed");
  PressBack();
  EXPECT_TRUE(Active(login->loginCell));
  EXPECT_FALSE(Active(login->registerCell));
  EXPECT_EQ(login->reg_Name->text(), "");
  EXPECT_EQ(TextOf(login->explainTxt), Tr("UI_LoginTitle"));
  PressBack();
  EXPECT_TRUE(MainShown());

  // The flag alone is enough to open on the member panel. From there one press leads to the main
  // screen, while the register panel needed two.
  Data::data()->b_IsLogined = true;
  OpenLogin();
  ASSERT_TRUE(Active(login->infoCell));
  PressBack();
  EXPECT_TRUE(MainShown());
}

TEST_F(LoginScreenTest, LogoutForgetsTheLoginAndItsRecord) {
  StartAccountServer();
  OpenLogin();
  RegisterDirect("mina01", "pw", "Mina", "mina@example.org");
  TypeLogin("mina01", "pw");
  Tap(Button(login->btn_Login));
  ASSERT_TRUE(RunUntil([&] { return Active(login->infoCell); }));
  // Logging out has to clear three places: the state in memory, both preferences and the record
  // file. Anything left in the last two could bring the login back at the next start.
  Tap(Button(login->btn_Logout));
  EXPECT_FALSE(Active(login->infoCell));
  EXPECT_TRUE(Active(login->loginCell));
  EXPECT_FALSE(Data::isLogined());
  EXPECT_EQ(Data::userInfo()->id, "");
  EXPECT_EQ(Preferences::GetString("UsedID"), "");
  EXPECT_EQ(Preferences::GetString("UsedPW"), "");
  EXPECT_FALSE(std::filesystem::exists(data.path() / "Data" / "offlineInfo"));
  EXPECT_EQ(login->log_ID->text(), "");
}

TEST_F(LoginScreenTest, HelpButtonsOpenTheHelpPageOnly) {
  Settings::Current().helpUrl = "https://help.example.org/account";
  OpenLogin();
  // Emptied so that the comparison below covers this tap alone; it also fails if the page is
  // opened twice.
  SimServices().browser.opened.clear();
  Tap(Named("btn_lFindAccount"));
  EXPECT_EQ(SimServices().browser.opened, std::vector<std::string>{"https://help.example.org/account"});
}

TEST_F(LoginScreenTest, AHelpPageThatCannotBeOpenedSaysSo) {
  Settings::Current().helpUrl = "https://help.example.org/account";
  OpenLogin();
  SimServices().browser.available = false;
  Tap(Named("btn_lFindAccount"));
  Step(2);
  Object* popup = nullptr;
  for (const auto& c : Data::canvasContainer()->object()->children())
    if (c->name == "PopupUI") popup = c.get();
  ASSERT_NE(popup, nullptr) << "the tap was left unanswered";
  bool found = false;
  for (Text* t : popup->GetComponentsInChildren<Text>(true)) found = found || t->text() == Tr("UI_CannotOpenPage");
  EXPECT_TRUE(found);
  EXPECT_NE(Tr("UI_CannotOpenPage"), "UI_CannotOpenPage");
}

TEST_F(LoginScreenTest, KeyboardLiftsTheScreenUntilTheFieldClearsIt) {
  OpenLogin();
  Tap(Button(login->btn_ToRegister));
  InputField* email = login->reg_Email.get();
  // Measured before the field gets focus, because the lift moves the field and the expected
  // distance is worked out from the old position.
  const Rect before = RectTransformOf(email->object())->ScreenRect();
  email->ActivateInputField();
  EventSystem::current()->SetSelected(email);
  Step(2);
  ASSERT_TRUE(Service<SoftKeyboard>::Current().visible());
  const float kb = login->GetKeyboardHeight();
  // If the field already stood above the keyboard, nothing would have to move and the checks below
  // would prove nothing.
  ASSERT_GT(kb, before.yMin()) << "the field must start under the keyboard";
  const Rect after = RectTransformOf(email->object())->ScreenRect();
  EXPECT_NEAR(after.yMin(), kb, 0.5f);
  // The lift is just the part that was covered: with the keyboard's top at 300 and the field's
  // lower edge at 120, the screen moves up by 180.
  EXPECT_NEAR(RectTransformOf(Screen())->offsetMin.y, kb - before.yMin(), 0.5f);
  // Equal offsets mean the screen is shifted, not stretched.
  EXPECT_EQ(RectTransformOf(Screen())->offsetMin.y, RectTransformOf(Screen())->offsetMax.y);

  email->DeactivateInputField();
  EventSystem::current()->SetSelected(nullptr);
  Step(2);
  EXPECT_EQ(RectTransformOf(Screen())->offsetMin, (Vector2{0, 0}));
  EXPECT_EQ(RectTransformOf(Screen())->offsetMax, (Vector2{0, 0}));
}

TEST_F(LoginScreenTest, AFieldAboveTheKeyboardMovesNothing) {
  OpenLogin();
  InputField* id = login->log_ID.get();
  id->ActivateInputField();
  EventSystem::current()->SetSelected(id);
  Step(2);
  // The reverse condition of the test above: this field must start clear of the keyboard.
  ASSERT_GT(RectTransformOf(id->object())->ScreenRect().yMin(), login->GetKeyboardHeight());
  EXPECT_EQ(RectTransformOf(Screen())->offsetMin, (Vector2{0, 0}));
}

}  // namespace
}  // namespace arbook::test

namespace arbook::test {
namespace {

TEST_F(LoginScreenTest, KoreanMovesTheButtonLabelsDownByAThirdOfTheirSize) {
  // Set before the screen opens, so that it is built in this language.
  Preferences::SetString("lang", "kor");
  OpenLogin();
  ASSERT_EQ(Data::font(), Data::korFont());
  // With an empty list the loop would check nothing and the test would pass.
  ASSERT_FALSE(login->checkAligns.empty());
  for (const Ref<Text>& t : login->checkAligns) {
    ASSERT_TRUE(t);
    // A font size of 30 gives an offset of -10; negative is downwards.
    EXPECT_FLOAT_EQ(RectTransformOf(t->object())->offsetMax.y, -t->fontSize() / 3.0f) << t->object()->name;
  }
  EXPECT_EQ(login->logTitle->sprite(), Data::loginKor());
}

}  // namespace
}  // namespace arbook::test
