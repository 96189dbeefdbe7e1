#include "scenes/splash_scene.h"

#include "account/startup_login.h"
#include "platform/engine.h"
#include "scenes/app_assets.h"
#include "scenes/startup_ui.h"
#include "shell/splash_manager.h"

namespace arbook {

void RegisterSplashScene(Engine& engine) { engine.scenes().Register("Splash", BuildSplashScene); }

void BuildSplashScene(Scene& scene) {
  using namespace startup_ui;
  AppAssets& assets = AppAssets::Get();
  const FontPtr& font = assets.engFont;

  Object* canvas = CreateCanvas(scene, {255, 248, 231, 255});
  Object* title = Place("noLo_Title", canvas, {0, 0.55f}, {1, 0.7f}, {40, 0}, {-40, 0});
  AddText(title, "AR Bramkin", font, 110, TextAnchor::MiddleCenter);

  Slider* progress = CreateProgressBar("progress", canvas, {0.5f, 0.3f}, {840, 48});
  Object* verObj = Place("verText", canvas, {0, 0}, {1, 0}, {40, 40}, {-40, 120});
  Text* verText = AddText(verObj, "", font, 40, TextAnchor::MiddleCenter);

  // Hidden until a bundle turns out to be missing with no way to fetch it.
  Object* warningCell = Place("warningCell", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  AddPanel(warningCell, {0, 0, 0, 160});
  Object* box = Place("warningBox", warningCell, {0.08f, 0.35f}, {0.92f, 0.65f}, {0, 0}, {0, 0});
  AddPanel(box, {255, 255, 255, 255});
  Object* message = Place("noLo_Warning", box, {0, 0.35f}, {1, 1}, {48, 0}, {-48, -40});
  AddText(message,
          "The book content could not be downloaded.\nPlease connect to the internet and start the app again.",
          font, 44, TextAnchor::MiddleCenter);
  Button* warningBtn = CreateButton("warningBtn", box, {0.5f, 0.18f}, {420, 130}, "OK", font);
  warningCell->SetActive(false);

  Object* managerObj = scene.CreateRoot("SplashManager");
  auto* manager = managerObj->AddComponent<SplashManager>();
  manager->verText = verText;
  manager->progress = progress;
  manager->warningCell = warningCell;
  manager->warningBtn = warningBtn;
  manager->offlineLogin = [] { StartupLogin::OfflineLogin(); };
  manager->autoLogin = [](std::function<void()> done) { return StartupLogin::AutoLogin(std::move(done)); };
}

}  // namespace arbook
