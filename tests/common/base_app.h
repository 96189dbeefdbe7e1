#pragma once
// What the fixtures on the real base scene do first and last: the library backends, a fresh
// data folder with fresh preferences, the app's assets, a clean registry; then the engine with
// its event system and layout pass and the base scene registered; and all of it undone.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "common/scene_search.h"
#include "core/data.h"
#include "hosts/common/host_platform.h"
#include "platform/engine/engine.h"
#include "platform/services/app_assets.h"
#include "platform/services/application.h"
#include "platform/services/preferences.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_layout.h"
#include "scenes/base_scene.h"
#include "shell/main_controller.h"

namespace arbook::test {

inline std::filesystem::path OpenAppFolder(const std::string& prefix, const std::string& assetsPath) {
  InstallLibraryBackends();
  std::filesystem::path dataDir = FreshTestDir(prefix);
  AppEnvironment& env = Application::environment();
  env.persistentDataPath = dataDir.string();
  env.assetsPath = assetsPath;
  Preferences::Open((dataDir / "prefs").string());
  Preferences::DeleteAll();
  AppAssets::Reset();
  Data::ResetClassState();
  MainController::isExit = false;
  return dataDir;
}

inline void StartAppEngine(std::unique_ptr<Engine>& engine, std::unique_ptr<EventSystem>& events,
                           std::unique_ptr<UiLayout>& layout) {
  engine = std::make_unique<Engine>();
  events = std::make_unique<EventSystem>(*engine);
  layout = std::make_unique<UiLayout>(*engine);
  RegisterBaseScene(*engine);
}

inline void CloseApp(const std::filesystem::path& dataDir, std::unique_ptr<Engine>& engine,
                     std::unique_ptr<EventSystem>& events, std::unique_ptr<UiLayout>& layout) {
  layout.reset();
  events.reset();
  engine.reset();
  Data::ResetClassState();
  AppAssets::Reset();
  Preferences::Close();
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}

}  // namespace arbook::test
