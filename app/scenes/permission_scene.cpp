#include "scenes/permission_scene.h"

#include "platform/application.h"
#include "platform/engine.h"
#include "scenes/app_assets.h"
#include "scenes/startup_ui.h"
#include "shell/permission_controller.h"

namespace arbook {

void RegisterPermissionScene(Engine& engine) { engine.scenes().Register(kPermissionSceneName, BuildPermissionScene); }

void BuildPermissionScene(Scene& scene) {
  using namespace startup_ui;
  AppAssets& assets = AppAssets::Get();
  // The controller picks the texts by the system language; the font follows the same choice.
  const FontPtr& font = Application::systemLanguage() == "Korean" ? assets.korFont : assets.engFont;

  Object* canvas = CreateCanvas(scene, {255, 248, 231, 255});
  Object* card = Place("permissionCell", canvas, {0.08f, 0.3f}, {0.92f, 0.7f}, {0, 0}, {0, 0});
  AddPanel(card, {255, 255, 255, 255});
  Object* textObj = Place("perTxt", card, {0, 0.3f}, {1, 1}, {48, 0}, {-48, -48});
  Text* perTxt = AddText(textObj, "", font, 40, TextAnchor::MiddleLeft);
  perTxt->SetLineSpacing(1.2f);
  Button* button = CreateButton("btn_yes", card, {0.5f, 0.15f}, {560, 140}, "", font);

  Object* controllerObj = scene.CreateRoot("PermissionController");
  auto* controller = controllerObj->AddComponent<PermissionController>();
  controller->perTxt = perTxt;
  controller->btn_yes = button;
}

}  // namespace arbook
