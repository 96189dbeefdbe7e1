#pragma once
// SplashManager: the start-up scene "Splash". It loads "BaseScene" in the background with its
// activation held back, makes sure both content bundles are on disk and open, loads them once
// and hands them over in carriers, runs the login step, and only then lets the base scene
// activate (once per run).
//
// Sections: set-up and start routine (splash_manager.cpp) - the bundle steps: checks, loads
// and their download (splash_bundle_steps.cpp).
#include <functional>
#include <memory>
#include <string>

#include "platform/services/asset_bundle.h"
#include "platform/ui/button.h"
#include "platform/engine/component.h"
#include "platform/engine/scene.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace arbook {

class SplashManager : public Component {
 public:
  const char* Kind() const override { return "SplashManager"; }

  // Set by the scene.
  Ref<Text> verText;
  Ref<Slider> progress;
  Ref<Object> warningCell;
  Ref<Button> warningBtn;

  // The login step; the scene wires the account subsystem's, and without one the step
  // starts logged out at once.
  std::function<void()> offlineLogin;
  std::function<Routine(std::function<void()> done)> autoLogin;

  // The bundle folder, data directory + "/asset/"; set at creation of the screen.
  static inline std::string path;
  static constexpr const char* coloringName = "ARColoring_BK";
  static constexpr const char* videoName = "Video_BK";
  // The content server's bundle folder: its base address followed by "bk/".
  static std::string url();

  using ExistsCallback = std::function<void(bool)>;
  using ProgressCallback = std::function<void(float)>;
  using DoneCallback = std::function<void()>;
  using BundleCallback = std::function<void(std::shared_ptr<AssetBundle>)>;

  // The bundle checks: `exists` once with the verdict (true: the local file is used as it
  // is); after false and online, `progress` at the end of each frame of the download, then 1,
  // and `done` once the new file is in place. A bundle that cannot be had shows the warning
  // panel and calls nothing more. A download that fails while a usable old file is there keeps
  // that file and still calls `done`.
  Routine CheckColoringBundle(ExistsCallback exists, ProgressCallback progress, DoneCallback done);
  Routine CheckVideoBundle(ExistsCallback exists, ProgressCallback progress, DoneCallback done);
  // Open the bundle file and call `done` once with it (null when it does not open). The video
  // bundle is released after `done` returns, and its loading time goes to the debug log.
  Routine LoadColoringBundle(BundleCallback done);
  Routine LoadVideoBundle(BundleCallback done);

  // The online end of the start routine: the fallback download of the video bundle when its
  // file is missing (a download that fails writes nothing and start-up goes on), then the
  // auto-login, whose end allows the base scene to activate.
  Routine FinishOnline();
  // Set once the base scene may activate.
  bool activationAllowed = false;

  // The shared state of the start routine, readable by tests.
  std::shared_ptr<AsyncOperation> op;
  bool check = false;
  bool checkDownload = false;
  float timer = 0;
  bool checkDone = false;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  Routine StartSequence();
  Routine CheckBundle(std::string name, ExistsCallback exists, ProgressCallback progress, DoneCallback done);
  Routine LoadBundle(std::string name, bool video, BundleCallback done);
  void ShowProgress(bool shown, float value);
  void ShowWarning();
  void AllowActivation();
};

}  // namespace arbook
