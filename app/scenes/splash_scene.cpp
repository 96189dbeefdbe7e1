/*
 * Fills the "Splash" scene using the startup_ui helpers for layout, texts and controls, and the
 * shell_ui ones for pictures. The saved language is read first because it decides both the
 * warning's wording and its font. The visible widgets follow, then the hidden warning, and last a
 * SplashManager that is given the widgets and the login callbacks.
 */
#include "scenes/splash_scene.h"

#include "account/startup_login.h"
#include "platform/engine/engine.h"
#include "platform/services/localization.h"
#include "platform/services/preferences.h"
#include "platform/services/app_assets.h"
#include "scenes/shell_ui_kit.h"
#include "scenes/startup_ui.h"
#include "shell/splash_manager.h"

namespace arbook {

// Registration ties the name to the builder, so the scene must be requested under exactly this
// name.
void RegisterSplashScene(Engine& engine) { engine.scenes().Register("Splash", BuildSplashScene); }

namespace {

// The warning speaks the language the user chose last, or the app's first-run language.
std::string WarningLanguage() {
  std::string lang = Preferences::GetString("lang");
  // The fallback also covers unexpected values, so TextFor and the font choice below never see an
  // unknown code.
  return lang == "eng" || lang == "chn" ? lang : "kor";
}

}  // namespace

void BuildSplashScene(Scene& scene) {
  using namespace startup_ui;
  AppAssets& assets = AppAssets::Get();
  // The version line uses this font in every language; only the warning changes its font.
  const FontPtr& font = assets.engFont;
  const std::string lang = WarningLanguage();
  const FontPtr& warningFont = lang == "eng" ? assets.engFont : (lang == "chn" ? assets.chnFont : assets.korFont);
  // Both warning texts are looked up while the scene is built, so a later language change does not
  // alter them.
  auto say = [&](const char* key) { return assets.localization.TextFor(key, lang); };

  Object* canvas = CreateCanvas(scene, {255, 248, 231, 255});
  shell_ui::AddImage(shell_ui::Fill(canvas, "splashBg"), shell_ui::Picture("mainBg"))->SetRaycastTarget(false);
  Object* title = Place("splashTitle", canvas, {0, 0.68f}, {1, 0.88f}, {60, 0}, {-60, 0});
  shell_ui::AddImage(title, shell_ui::Picture("mainTitle"), true)->SetRaycastTarget(false);

  // The bar is centred at 30 percent of the canvas height and is 840 wide; it starts at zero and
  // does not respond to the user.
  Slider* progress = CreateProgressBar("progress", canvas, {0.5f, 0.3f}, {840, 48});
  // The version sits on a soft pill so it reads over the meadow.
  Object* verBack = Place("verBack", canvas, {0.5f, 0}, {0.5f, 0}, {-180, 36}, {180, 116});
  AddPanel(verBack, {255, 248, 231, 200})->SetRaycastTarget(false);
  Object* verObj = Place("verText", verBack, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // AddText already takes its label out of hit testing, so no separate call is needed as there is
  // for the images.
  Text* verText = AddText(verObj, "", font, 40, TextAnchor::MiddleCenter);

  // Hidden until a bundle turns out to be missing with no way to fetch it.
  Object* warningCell = Place("warningCell", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // This covers the whole canvas and keeps hit testing on, so while it is shown the screen below
  // gets no presses.
  AddPanel(warningCell, {0, 0, 0, 160});
  Object* box = Place("warningBox", warningCell, {0.08f, 0.35f}, {0.92f, 0.65f}, {0, 0}, {0, 0});
  shell_ui::AddImage(box, shell_ui::Picture("infoPanel"));
  Object* icon = Place("cautionIcon", box, {0.5f, 1}, {0.5f, 1}, {-80, -150}, {80, 10});
  shell_ui::AddImage(icon, shell_ui::Picture("cautionIcon"), true)->SetRaycastTarget(false);
  // The message keeps to the upper 65 percent of the box, leaving the lower part for the button
  // centred at 18 percent.
  Object* message = Place("noLo_Warning", box, {0, 0.35f}, {1, 1}, {64, 0}, {-64, -48});
  AddText(message, say("UI_splash_Offline"), warningFont, 48, TextAnchor::MiddleCenter);
  Button* warningBtn = CreateButton("warningBtn", box, {0.5f, 0.18f}, {420, 130}, say("UI_splash_Quit"), warningFont);
  // Hiding comes after the children are built, and one SetActive(true) on this object shows them
  // all.
  warningCell->SetActive(false);

  Object* managerObj = scene.CreateRoot("SplashManager");
  auto* manager = managerObj->AddComponent<SplashManager>();
  // The widgets are assigned after the component is added, so its constructor must not rely on
  // them.
  manager->verText = verText;
  manager->progress = progress;
  manager->warningCell = warningCell;
  manager->warningBtn = warningBtn;
  manager->offlineLogin = [] { StartupLogin::OfflineLogin(); };
  // The manager's done callback is handed on to AutoLogin, whose result goes straight back to the
  // caller.
  manager->autoLogin = [](std::function<void()> done) { return StartupLogin::AutoLogin(std::move(done)); };
}

}  // namespace arbook
