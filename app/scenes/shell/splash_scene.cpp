/*
 * Builds the start-up scene: a canvas with the backdrop, title, progress bar and version line, and
 * a warning panel that starts hidden. The warning's texts and font are chosen once, during
 * building, from the saved language. A SplashManager on a separate root then receives the widgets
 * it has to update and two callbacks that lead to StartupLogin.
 */
#include "scenes/shell/splash_scene.h"

#include "account/startup_login.h"
#include "platform/engine/engine.h"
#include "platform/services/localization.h"
#include "platform/services/preferences.h"
#include "platform/services/app_assets.h"
#include "scenes/widget_kit.h"
#include "shell/splash_manager.h"

namespace arbook {

void RegisterSplashScene(Engine& engine) { engine.scenes().Register("Splash", BuildSplashScene); }

namespace {

// The warning speaks the language the user chose last, or the app's first-run language.
std::string WarningLanguage() {
  // Only eng and chn are passed through; every other stored value gives kor, so the result is
  // always one of three known codes.
  std::string lang = Preferences::GetString("lang");
  return lang == "eng" || lang == "chn" ? lang : "kor";
}

}  // namespace

void BuildSplashScene(Scene& scene) {
  using namespace widget_kit;
  AppAssets& assets = AppAssets::Get();
  const FontPtr& font = assets.engFont;
  const std::string lang = WarningLanguage();
  // The font follows the same three-way choice as the text, because a language shown in another
  // language's font could lack glyphs.
  const FontPtr& warningFont = lang == "eng" ? assets.engFont : (lang == "chn" ? assets.chnFont : assets.korFont);
  // The lambda captures locals by reference, so it must not be stored beyond this function.
  auto say = [&](const char* key) { return assets.localization.TextFor(key, lang); };

  Object* canvas = CreateCanvas(scene, Color::From32({255, 248, 231, 255}));
  AddImage(Fill(canvas, "splashBg"), Picture("mainBg"))->SetRaycastTarget(false);
  Object* title = Area(canvas, "splashTitle", {0, 0.68f}, {1, 0.88f}, {60, 0}, {-60, 0});
  AddImage(title, Picture("mainTitle"), true)->SetRaycastTarget(false);

  Slider* progress = AddProgressBar(canvas, "progress", {0.5f, 0.3f}, {840, 48});
  // The version sits on a soft pill so it reads over the meadow.
  Object* verBack = Area(canvas, "verBack", {0.5f, 0}, {0.5f, 0}, {-180, 36}, {180, 116});
  // The pill is 360 by 80 and starts 36 above the bottom edge; its alpha of 200 lets some of the
  // picture show through.
  AddColor(verBack, Color::From32({255, 248, 231, 200}))->SetRaycastTarget(false);
  Object* verObj = Area(verBack, "verText", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Text* verText = AddText(verObj, "", font, 40, TextAnchor::MiddleCenter);
  verText->SetRaycastTarget(false);

  // Hidden until a bundle turns out to be missing with no way to fetch it.
  Object* warningCell = Area(canvas, "warningCell", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // Hit testing is left on here, unlike on the decorative images, so the layer catches presses
  // meant for what lies beneath it.
  AddColor(warningCell, Color::From32({0, 0, 0, 160}));
  Object* box = Area(warningCell, "warningBox", {0.08f, 0.35f}, {0.92f, 0.65f}, {0, 0}, {0, 0});
  AddImage(box, Picture("infoPanel"));
  // The top offset of 10 lets the icon stick out above the box.
  Object* icon = Area(box, "cautionIcon", {0.5f, 1}, {0.5f, 1}, {-80, -150}, {80, 10});
  AddImage(icon, Picture("cautionIcon"), true)->SetRaycastTarget(false);
  Object* message = Area(box, "noLo_Warning", {0, 0.35f}, {1, 1}, {64, 0}, {-64, -48});
  AddText(message, say("UI_splash_Offline"), warningFont, 48, TextAnchor::MiddleCenter)->SetRaycastTarget(false);
  Button* warningBtn =
      AddLabelButton(box, "warningBtn", {0.5f, 0.18f}, {420, 130}, say("UI_splash_Quit"), warningFont);
  // The panel is switched off as a whole, so activating warningCell alone brings back the box,
  // message and button.
  warningCell->SetActive(false);

  Object* managerObj = scene.CreateRoot("SplashManager");
  auto* manager = managerObj->AddComponent<SplashManager>();
  manager->verText = verText;
  manager->progress = progress;
  manager->warningCell = warningCell;
  manager->warningBtn = warningBtn;
  manager->offlineLogin = [] { StartupLogin::OfflineLogin(); };
  // The completion callback is moved along instead of copied, and AutoLogin's return value is
  // passed back to the manager.
  manager->autoLogin = [](std::function<void()> done) { return StartupLogin::AutoLogin(std::move(done)); };
}

}  // namespace arbook
