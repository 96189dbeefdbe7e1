/*
 * Checks a list of permissions and opens the Splash scene once the whole list is granted, either
 * straight from OnCreate or from the routine that a button click starts.
 */
#include "shell/permission_controller.h"

#include "platform/services/application.h"
#include "platform/engine/engine.h"
#include "platform/services/permissions.h"

namespace arbook {

void PermissionController::OnCreate() {
  index = Application::systemLanguage() == "Korean" ? 1 : 0;
  if (perTxt) perTxt->SetText(texts[index]);
  if (btn_yes && btn_yes->object()->childCount() > 0)
    if (auto* label = btn_yes->object()->GetChild(0)->GetComponent<Text>()) label->SetText(btnTexts[index]);
  if (btn_yes) btn_yes->onClick.AddListener([this] { OnClick(); });

  // One missing permission is enough to stay here and leave the rest to the button.
  for (const std::string& permission : permissionList)
    if (!Check(permission)) return;
  LoadSplash();
}

void PermissionController::OnClick() { StartRoutine(StartPemission()); }

Routine PermissionController::StartPemission() {
  for (const std::string& permission : permissionList) {
    // Asked for once per run of the routine; the loop below then checks again each frame, so later
    // permissions wait their turn.
    if (!Check(permission)) Permissions::RequestUserPermission(permission);
    while (!Check(permission)) co_await NextFrame();
  }
  LoadSplash();
}

bool PermissionController::Check(const std::string& what) const {
  return Permissions::HasUserAuthorizedPermission(what);
}

// Two sequences may finish in the same frame; the scene is replaced once.
void PermissionController::LoadSplash() {
  if (splashRequested_) return;
  splashRequested_ = true;
  Engine::Current()->scenes().LoadScene("Splash");
}

}  // namespace arbook
