#pragma once
// PermissionController: the app's first scene. It asks for the camera, the microphone and
// storage, and moves on to "Splash" as soon as all three are granted: at once when they
// already are, otherwise after the request button has asked for each missing one in turn.
// A refused permission keeps the sequence waiting at that step until it is granted.
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/engine/component.h"
#include "platform/ui/text.h"

namespace arbook {

class PermissionController : public Component {
 public:
  const char* Kind() const override { return "PermissionController"; }

  // Set by the scene: the request button (its first child text is its label) and the
  // explanation.
  Ref<Button> btn_yes;
  Ref<Text> perTxt;

  // 0 English, 1 Korean.
  int index = 0;
  std::vector<std::string> texts = {
      "<size=30>Please allow following permission to use the app 'AR Bramkin'</size>\n- Camera(required)\n- "
      "Storage(required)\n- Microphone(required)",
      "<size=26>AR 브램킨 앱을 이용하기 위해서는 다음의 접근 권한을 요청합니다.</size>\n- 카메라(필수)\n- "
      "저장공간(필수)\n- 마이크(필수)",
  };
  std::vector<std::string> btnTexts = {"Permission Reqeust", "권한 요청"};
  std::vector<std::string> permissionList = {
      "android.permission.CAMERA",
      "android.permission.RECORD_AUDIO",
      "android.permission.WRITE_EXTERNAL_STORAGE",
  };

  // The request button's action.
  void OnClick();
  // Requests each missing permission in order, waiting for each to be granted, then loads
  // "Splash".
  Routine StartPemission();
  bool Check(const std::string& what) const;

 protected:
  void OnCreate() override;

 private:
  void LoadSplash();
  bool splashRequested_ = false;
};

}  // namespace arbook
