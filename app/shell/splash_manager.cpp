#include "shell/splash_manager.h"

#include <algorithm>

#include "content/asset_manager.h"
#include "content/texture_send.h"
#include "content/video_send.h"
#include "platform/services/application.h"
#include "platform/engine/engine.h"
#include "platform/services/preferences.h"
#include "platform/services/settings.h"

namespace arbook {

std::string SplashManager::url() { return Settings::Current().ContentBundleUrl(""); }

void SplashManager::OnCreate() {
  path = Application::persistentDataPath() + "/asset/";
  // The caution screen may show again in this run.
  Preferences::SetInt("TodayScreens", 0);
  const std::string& version = Application::version();
  if (verText) verText->SetText("v. " + version);
  // A new version shows the caution screen again, even to a user who had switched it off.
  if (Preferences::GetString("VersionInfo") != version) {
    Preferences::SetInt("InfoScreens", 0);
    Preferences::SetString("VersionInfo", version);
  }
  if (warningBtn) warningBtn->onClick.AddListener([] { Application::Quit(); });
}

void SplashManager::OnFirstFrame() { StartRoutine(StartSequence()); }

void SplashManager::ShowProgress(bool shown, float value) {
  if (!progress) return;
  progress->object()->SetActive(shown);
  if (shown) progress->SetValue(value);
}

void SplashManager::ShowWarning() {
  if (warningCell) warningCell->SetActive(true);
}

void SplashManager::AllowActivation() {
  activationAllowed = true;
  if (op) op->allowSceneActivation = true;
}

Routine SplashManager::StartSequence() {
  SceneManager& scenes = Engine::Current()->scenes();
  scenes.backgroundLoadingPriority = ThreadPriority::Low;
  op = scenes.LoadSceneAsync("BaseScene", LoadSceneMode::Additive);
  if (!op) co_return;  // the scene manager has said why
  op->allowSceneActivation = false;
  timer = 0;
  checkDone = false;

  // While activation is held the load reports at most 0.9; the bar fills its last tenth over
  // one second of frame time once the scene data is in.
  while (!checkDone) {
    co_await NextFrame();
    const float loaded = op->progress();
    float value = loaded;
    if (loaded >= 0.9f) {
      timer += Time::deltaTime();
      value = loaded + (1.0f - loaded) * std::clamp(timer, 0.0f, 1.0f);
    }
    if (progress) progress->SetValue(value);
    if (value == 1.0f) checkDone = true;
  }

  auto onExists = [this](bool usable) {
    if (usable) {
      ShowProgress(false, 0);
      check = true;
    } else {
      ShowProgress(true, 0);
    }
  };
  auto onProgress = [this](float p) {
    if (progress) progress->SetValue(p);
  };
  auto onDone = [this] {
    ShowProgress(false, 0);
    check = true;
  };

  check = false;
  StartRoutine(CheckColoringBundle(onExists, onProgress, onDone));
  while (!check) co_await EndOfFrame();

  check = false;
  StartRoutine(CheckVideoBundle(onExists, onProgress, onDone));
  while (!check) co_await EndOfFrame();

  check = false;
  StartRoutine(LoadColoringBundle([this](std::shared_ptr<AssetBundle> bundle) {
    TextureSend::Create(std::move(bundle));
    check = true;
  }));
  while (!check) co_await EndOfFrame();

  check = false;
  StartRoutine(LoadVideoBundle([this](std::shared_ptr<AssetBundle> bundle) {
    VideoSend::Create(std::move(bundle));
    check = true;
  }));
  while (!check) co_await EndOfFrame();

  if (Application::internetReachability() == NetworkReachability::NotReachable) {
    if (offlineLogin) offlineLogin();
    AllowActivation();
    co_return;
  }

  StartRoutine(FinishOnline());
}

Routine SplashManager::FinishOnline() {
  if (!AssetManager::CheckFile()) {
    checkDownload = false;
    StartRoutine(AssetManager::DownloadFile(
        [this](float p) {
          if (progress && !progress->object()->activeSelf()) progress->object()->SetActive(true);
          if (progress) progress->SetValue(p);
        },
        [this] {
          ShowProgress(false, 0);
          checkDownload = true;
        }));
    while (!checkDownload) co_await EndOfFrame();
    // A failed download writes nothing and start-up goes on: the bundle loaded above is what
    // the base scene had to have, and the check of the next start tries the file again.
  }

  if (autoLogin) {
    StartRoutine(autoLogin([this] { AllowActivation(); }));
  } else {
    AllowActivation();
  }
}

}  // namespace arbook
