/*
 * Builds the permission screen directly into a scene and registers that builder under the scene's
 * name. The backdrop, title and card go on a canvas, while the controller sits on a root object of
 * its own and receives the text and button once both exist. Both of these start empty.
 */
#include "scenes/shell/permission_scene.h"

#include "platform/engine/engine.h"
#include "platform/services/app_assets.h"
#include "platform/services/application.h"
#include "scenes/widget_kit.h"
#include "shell/permission_controller.h"

namespace arbook {

// Only the builder function is handed over here; nothing is created until it is called with a
// scene.
void RegisterPermissionScene(Engine& engine) { engine.scenes().Register(kPermissionSceneName, BuildPermissionScene); }

void BuildPermissionScene(Scene& scene) {
  using namespace widget_kit;
  AppAssets& assets = AppAssets::Get();
  // The controller picks the texts by the system language; the font follows the same choice.
  const FontPtr& font = Application::systemLanguage() == "Korean" ? assets.korFont : assets.engFont;

  Object* canvas = CreateCanvas(scene, Color::From32({255, 248, 231, 255}));
  // Decorative pictures are taken out of hit testing so they do not catch presses.
  AddImage(Fill(canvas, "permissionBg"), Picture("mainBg"))->SetRaycastTarget(false);
  Object* title = Area(canvas, "permissionTitle", {0, 0.74f}, {1, 0.92f}, {80, 0}, {-80, 0});
  AddImage(title, Picture("mainTitle"), true)->SetRaycastTarget(false);
  Object* card = Area(canvas, "permissionCell", {0.06f, 0.28f}, {0.94f, 0.7f}, {0, 0}, {0, 0});
  AddImage(card, Picture("infoPanel"));
  Object* icon = Area(card, "permissionIcon", {0.5f, 1}, {0.5f, 1}, {-130, -210}, {130, -20});
  AddImage(icon, Picture("sprScan"), true)->SetRaycastTarget(false);
  Object* textObj = Area(card, "perTxt", {0, 0.3f}, {1, 1}, {72, 0}, {-72, -200});
  Text* perTxt = AddText(textObj, "", font, 40, TextAnchor::MiddleLeft);
  perTxt->SetRaycastTarget(false);
  perTxt->SetLineSpacing(1.2f);
  // The anchor is a fraction of the card, so the button stays in the lower 30 percent, which the
  // text area above leaves free.
  Button* button = AddLabelButton(card, "btn_yes", {0.5f, 0.15f}, {560, 140}, "", font);

  Object* controllerObj = scene.CreateRoot("PermissionController");
  auto* controller = controllerObj->AddComponent<PermissionController>();
  // The fields are set after AddComponent returns, so the controller cannot use them in its
  // constructor.
  controller->perTxt = perTxt;
  controller->btn_yes = button;
}

}  // namespace arbook
