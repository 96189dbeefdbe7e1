#pragma once
// ScanScreenFixture: the real base scene with the demo video bundle in a fresh data directory,
// the app's staged assets (its AR target database among them) and the sim AR kit; it opens the
// scan screen through the screen switcher (or the book list through the main menu) and drives
// it frame by frame. The character stage is a double that writes down every call.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data.h"
#include "platform/engine/engine.h"
#include "platform/media/video_player.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_layout.h"
#include "scan/character_stage_link.h"
#include "scan/scan_controller.h"

namespace arbook::test {

// The character stage as the scan screen sees it: a plain object in the canvas container.
class StageDouble : public CharacterStageLink {
 public:
  std::vector<std::string> calls;
  Object* Open(Enums::CharacterType type, Object* spawnLoc) override;
  void Rescanned(Object& stage, Object* target) override;
  void Relocate(Object& stage) override;
  bool IsStage(const Object& obj) const override { return obj.name == "StageDouble"; }
};

class ScanScreenFixture : public ::testing::Test {
 protected:
  ScanScreenFixture();
  ~ScanScreenFixture() override;

  // Loads the base scene and waits for the AR targets and the video bundle.
  void StartBase();
  // Opens the scan screen through the screen switcher and runs its first frames.
  ScanController* OpenScan();
  // Opens the book list from the main menu's book button.
  ScanController* OpenBookList();
  void Step(int frames = 1);
  void StepSeconds(float seconds);
  // Steps frames until `done` holds or 10 s of wall time have passed (file reads run on workers).
  bool StepUntil(const std::function<bool()>& done);
  void Tap(Object* obj);
  void Tap(const std::string& name) { Tap(Find(name)); }
  // Holds a touch on the screen for one frame.
  void Touch();

  // The first object of that name under the scan screen (inactive ones included).
  Object* Find(const std::string& name) const;
  static Object* Find(Object* root, const std::string& name);
  Button* PageButton(const std::string& name) const;
  std::vector<std::string> ContainerNames() const;
  VideoPlayer* Player() const;
  // A target object of the AR layer by its name.
  Object* Target(const std::string& name) const;
  // Writes a real one-second WAV recording of a page.
  void WriteRecording(const std::string& page) const;
  // The scan record file as the screen reads it.
  std::vector<BookInfo> RecordOnDisk() const;
  static bool Scanned(const std::vector<BookInfo>& books, int book, int page);

  std::filesystem::path dataDir;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<EventSystem> events;
  std::unique_ptr<UiLayout> layout;
  StageDouble stage;
  ScanController* screen = nullptr;
  float dt = 1.0f / 50;
};

}  // namespace arbook::test
