// The permission screen: straight on when everything is granted, otherwise one request after
// the other as the button asks, waiting at a refused one.
#include <gtest/gtest.h>

#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "scenes/app_main.h"
#include "shell/permission_controller.h"
#include "startup/startup_fixture.h"

namespace arbook::test {
namespace {

const std::string kCamera = "android.permission.CAMERA";
const std::string kMic = "android.permission.RECORD_AUDIO";
const std::string kStorage = "android.permission.WRITE_EXTERNAL_STORAGE";

class PermissionTest : public StartupTest {
 protected:
  // The device side: what it grants and what the app asked it for.
  static SimPermissions& Sim() { return SimServices().permissions; }
  void SetUp() override {
    RegisterApp(engine);
    SetOnline(false);
  }
  void Start() {
    StartApp(engine);
    Frame();  // the permission scene is built at the end of this frame
  }
  bool InSplash() { return engine.scenes().GetSceneByName("Splash") != nullptr; }
  PermissionController* Controller() { return engine.FindObjectOfType<PermissionController>(); }
  void PressButton() { Controller()->btn_yes->Press(); }
};

TEST_F(PermissionTest, AllGrantedGoesStraightOnBeforeTheButtonCanBeUsed) {
  Start();
  ASSERT_NE(Controller(), nullptr);
  // A click needs a press and a release in two frames; the scene is gone after one.
  Frame();
  EXPECT_TRUE(InSplash());
  EXPECT_EQ(Controller(), nullptr);
  EXPECT_TRUE(Sim().requests().empty());
}

TEST_F(PermissionTest, CameraGrantedAsksForTheMicrophoneThenStorage) {
  Sim().Deny(kMic);
  Sim().Deny(kStorage);
  Start();
  RunFrames(10);
  ASSERT_FALSE(InSplash());
  EXPECT_TRUE(Sim().requests().empty());

  PressButton();
  RunFrames(10);
  EXPECT_EQ(Sim().requests(), std::vector<std::string>{kMic});
  Sim().Grant(kMic);
  RunFrames(2);
  EXPECT_EQ(Sim().requests(), (std::vector<std::string>{kMic, kStorage}));
  EXPECT_FALSE(InSplash());
  Sim().Grant(kStorage);
  RunFrames(3);
  EXPECT_TRUE(InSplash());
}

TEST_F(PermissionTest, RefusedCameraWaitsUntilGrantedOrAskedAgain) {
  Sim().Deny(kCamera);
  Start();
  PressButton();
  RunFrames(300);
  EXPECT_FALSE(InSplash());
  EXPECT_EQ(Sim().requests(), std::vector<std::string>{kCamera});

  PressButton();
  RunFrames(2);
  EXPECT_EQ(Sim().requests(), (std::vector<std::string>{kCamera, kCamera}));
  Sim().Grant(kCamera);
  RunFrames(3);
  EXPECT_TRUE(InSplash());
}

TEST_F(PermissionTest, TextsFollowTheSystemLanguage) {
  struct Case {
    const char* language;
    const char* explanation;
    const char* label;
  };
  const Case cases[] = {
      {"Korean",
       "<size=26>AR 브램킨 앱을 이용하기 위해서는 다음의 접근 권한을 요청합니다.</size>\n- 카메라(필수)\n- 저장공간(필수)\n- "
       "마이크(필수)",
       "권한 요청"},
      {"English",
       "<size=30>Please allow following permission to use the app 'AR Bramkin'</size>\n- Camera(required)\n- "
       "Storage(required)\n- Microphone(required)",
       "Permission Reqeust"},
      {"Chinese",
       "<size=30>Please allow following permission to use the app 'AR Bramkin'</size>\n- Camera(required)\n- "
       "Storage(required)\n- Microphone(required)",
       "Permission Reqeust"},
  };
  Sim().Deny(kCamera);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    SimServices().language.Set(c.language);
    engine.scenes().LoadScene("Permission");
    Frame();
    PermissionController* controller = Controller();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->perTxt->text(), c.explanation);
    EXPECT_EQ(controller->btn_yes->object()->GetChild(0)->GetComponent<Text>()->text(), c.label);
  }
}

}  // namespace
}  // namespace arbook::test
