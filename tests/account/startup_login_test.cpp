// The login at start-up: the offline record, the auto-login with the remembered ID and
// protected password, and the carrier that hands the result to the base scene's registry and
// the main menu's icon.
#include "account/startup_login.h"

#include "account/login_info_sender.h"
#include "account/remembered_login.h"
#include "account_fixture.h"
#include "platform/services/preferences.h"
#include "shell/main_controller.h"

namespace arbook::test {
namespace {

// The result of a login passes through two stages here. Before the base scene exists it waits in a
// LoginInfoSender; EnterBase then loads the scene, after which the carrier is gone and Data holds
// the user. Tests therefore look at Carrier() before EnterBase and at Data after it.
class StartupLoginTest : public AccountFixture {
 protected:
  // Runs AutoLogin on a host object of the start-up scene; true when `done` came exactly once.
  bool RunAutoLogin() {
    Object* host = Object::Create("autoLoginHost");
    auto* component = host->AddComponent<Component>();
    int calls = 0;
    component->StartRoutine(StartupLogin::AutoLogin([&] { ++calls; }));
    const bool ended = RunUntil([&] { return calls > 0; });
    // Stopping at the first call would hide a second one. These extra steps let a repeated `done`
    // raise the count, and the result is then false.
    Step(3);
    Destroy(host);
    Step();
    return ended && calls == 1;
  }
  static LoginInfoSender* Carrier() { return FindObjectOfType<LoginInfoSender>(); }
  // Loads the base scene as start-up does once the login step is over.
  void EnterBase() {
    StartBase();
    Step(3);
  }
  MainController* Menu() const { return Data::mainController(); }
};

TEST_F(StartupLoginTest, OfflineWithARecordStartsLoggedInWithoutAnyRequest) {
  UserInfo u;
  u.id = "mina01";
  u.password = "pw";
  u.userName = "Mina Park";
  u.eMail = "mina@example.org";
  u.registerDate = {2021, 3, 5};
  ASSERT_TRUE(LoginController::WriteOfflineInfo(u));
  SetOnline(false);
  StartupLogin::OfflineLogin();
  Step();
  ASSERT_NE(Carrier(), nullptr);
  EXPECT_EQ(Carrier()->object()->name, "loginTemp");
  EnterBase();
  // The carrier must be gone once it has delivered, or it could hand over the same login again.
  EXPECT_EQ(Carrier(), nullptr);
  EXPECT_TRUE(Data::isLogined());
  EXPECT_EQ(Data::userInfo()->userName, "Mina Park");
  EXPECT_EQ(Menu()->logImg->sprite(), Menu()->logOn);
  EXPECT_TRUE(scripted.Received().empty());

  // The login screen has to show the recorded user as well, which proves that more than the menu's
  // icon was set.
  OpenLogin();
  EXPECT_TRUE(login->infoCell->activeInHierarchy());
  EXPECT_EQ(login->inf_EMail->text(), "mina@example.org");
}

TEST_F(StartupLoginTest, OfflineWithoutARecordStartsLoggedOut) {
  SetOnline(false);
  StartupLogin::OfflineLogin();
  Step();
  EXPECT_EQ(Carrier(), nullptr);
  EnterBase();
  EXPECT_FALSE(Data::isLogined());
  EXPECT_EQ(Menu()->logImg->sprite(), Menu()->logOff);
}

TEST_F(StartupLoginTest, OnlineAutoLoginFillsTheUserFromTheAnswer) {
  remembered_login::Remember("mina01", "Open Sesame 9");
  // The answer is plain text, one labelled field to a line. It carries neither ID nor password, so
  // those two must come from the remembered login, as checked below.
  scripted.Answer(
      "Login Successfully \nUser Name: Mina Park\nUser email: mina@example.org\nRegister Date: 2019-03-07 14:05:09");
  ASSERT_TRUE(RunAutoLogin());
  ASSERT_EQ(scripted.Received().size(), 1u);
  EXPECT_EQ(scripted.Received()[0],
            "/appgate_api/login.php?user_id=mina01&user_pwd=Open+Sesame+9&title=bk&device_code=sim-device-0001");
  ASSERT_NE(Carrier(), nullptr);
  EnterBase();
  EXPECT_TRUE(Data::isLogined());
  const UserInfo& u = *Data::userInfo();
  EXPECT_EQ(u.id, "mina01");
  EXPECT_EQ(u.password, "Open Sesame 9");
  // "2019-03-07 14:05:09" is split into numbers, without leading zeros: 2019, 3, 7 for the date
  // and 14, 5, 9 for the time.
  EXPECT_EQ(u.registerDate, (std::array<float, 3>{2019, 3, 7}));
  EXPECT_EQ(u.registerTime, (std::array<float, 3>{14, 5, 9}));
  EXPECT_EQ(Menu()->logImg->sprite(), Menu()->logOn);
  // The auto-login does not write the record.
  EXPECT_FALSE(std::filesystem::exists(data.path() / "Data" / "offlineInfo"));
}

TEST_F(StartupLoginTest, RefusedAutoLoginStartsLoggedOutAndKeepsTheRememberedId) {
  for (const char* answer : {"Wrong Password", "Wrong UserID", "Email has not been verified"}) {
    // Stored anew in each round, so every answer meets the same remembered pair whatever the round
    // before did to it.
    remembered_login::Remember("mina01", "pw");
    scripted.Answer(answer);
    ASSERT_TRUE(RunAutoLogin()) << answer;
    EXPECT_EQ(Carrier(), nullptr) << answer;
    EXPECT_EQ(Preferences::GetString("UsedID"), "mina01");
    EXPECT_FALSE(Preferences::GetString("UsedPW").empty());
  }
}

// Three rounds: nothing remembered, an ID with a password text that Remember did not make, and an
// ID with an empty password. Each must still call `done` once, since start-up waits for it even
// when no request is made.
TEST_F(StartupLoginTest, NothingIsSentWithoutAnIdOrWithAPasswordThatDoesNotOpen) {
  ASSERT_TRUE(RunAutoLogin());
  Preferences::SetString("UsedID", "mina01");
  Preferences::SetString("UsedPW", "bm90IGEgcHJvdGVjdGVkIHRleHQ=");
  ASSERT_TRUE(RunAutoLogin());
  Preferences::SetString("UsedPW", "");
  ASSERT_TRUE(RunAutoLogin());
  EXPECT_TRUE(scripted.Received().empty());
  EXPECT_EQ(Carrier(), nullptr);
}

TEST_F(StartupLoginTest, ADeadServiceEndsTheStepLoggedOut) {
  remembered_login::Remember("mina01", "pw");
  // Nothing listens on this port, so the connection itself fails and no answer ever arrives;
  // `done` has to come all the same.
  UseAccountUrl("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/");
  ASSERT_TRUE(RunAutoLogin());
  EXPECT_EQ(Carrier(), nullptr);
}

TEST_F(StartupLoginTest, AgainstTheRealServiceWithTheScreensOwnRememberedLogin) {
  StartAccountServer();
  OpenLogin();
  RegisterDirect("mina01", "pw 1", "Mina Park", "mina@example.org");
  login->log_ID->SetText("mina01");
  login->log_PW->SetText("pw 1");
  Tap(login->btn_Login->object());
  ASSERT_TRUE(RunUntil([&] { return login->infoCell->activeInHierarchy(); }));
  // The login through the screen has already filled the registry. Clearing it means that the
  // values checked below can only come from the auto-login, which uses what the screen remembered.
  Data::data()->l_UserInfo = std::make_shared<UserInfo>();
  Data::data()->b_IsLogined = false;
  ASSERT_TRUE(RunAutoLogin());
  // The registry exists here, so the carrier has handed the login over already.
  EXPECT_EQ(Carrier(), nullptr);
  EXPECT_TRUE(Data::isLogined());
  EXPECT_EQ(Data::userInfo()->userName, "Mina Park");
  EXPECT_EQ(Data::userInfo()->password, "pw 1");
  // The server noted the title and device code of the last login, the same two values that the
  // scripted test sees in the request's address.
  EXPECT_EQ(server->accounts().LastLogin("mina01"), std::make_pair(std::string("bk"), std::string("sim-device-0001")));
}

}  // namespace
}  // namespace arbook::test
