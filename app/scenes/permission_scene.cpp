/*
 * Registers and builds the permission screen: a background, a title and a card with an icon, a
 * text and one button. The text and the button's label are created empty, and only their font is
 * chosen here. The PermissionController comes last, on a root of its own, and receives the text
 * and the button through its fields.
 */
#include "scenes/permission_scene.h"

#include "platform/services/application.h"
#include "platform/engine/engine.h"
#include "platform/services/app_assets.h"
#include "scenes/shell_ui_kit.h"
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
  shell_ui::AddImage(shell_ui::Fill(canvas, "permissionBg"), shell_ui::Picture("mainBg"))->SetRaycastTarget(false);
  // The title takes 74 to 92 percent of the canvas height and the card 28 to 70, so they stay
  // apart at any screen size.
  Object* title = Place("permissionTitle", canvas, {0, 0.74f}, {1, 0.92f}, {80, 0}, {-80, 0});
  shell_ui::AddImage(title, shell_ui::Picture("mainTitle"), true)->SetRaycastTarget(false);
  Object* card = Place("permissionCell", canvas, {0.06f, 0.28f}, {0.94f, 0.7f}, {0, 0}, {0, 0});
  shell_ui::AddImage(card, shell_ui::Picture("infoPanel"));
  Object* icon = Place("permissionIcon", card, {0.5f, 1}, {0.5f, 1}, {-130, -210}, {130, -20});
  shell_ui::AddImage(icon, shell_ui::Picture("sprScan"), true)->SetRaycastTarget(false);
  Object* textObj = Place("perTxt", card, {0, 0.3f}, {1, 1}, {72, 0}, {-72, -200});
  Text* perTxt = AddText(textObj, "", font, 40, TextAnchor::MiddleLeft);
  perTxt->SetLineSpacing(1.2f);
  Button* button = CreateButton("btn_yes", card, {0.5f, 0.15f}, {560, 140}, "", font);

  Object* controllerObj = scene.CreateRoot("PermissionController");
  auto* controller = controllerObj->AddComponent<PermissionController>();
  // Both references are set before this function returns; the background, title and icon are not
  // handed over.
  controller->perTxt = perTxt;
  controller->btn_yes = button;
}

}  // namespace arbook
