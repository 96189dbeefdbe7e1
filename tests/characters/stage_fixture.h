#pragma once
// StageFixture: the real base scene (registry, canvas, character container with its gesture,
// AR camera, the sim AR kit's targets from the staged database) with the app's assets and the
// glTF codec. Until the scan screen exists it opens the character stage the way that screen
// does: the stage from Data.characterUI in Data.canvasContainer, its type and target set
// before its first frame; a stand-in for the scan screen's page loader passes a lost target
// on to the stage's Relocate, as the scan screen's RelocateModel does for a type other than
// cover.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "characters/character_cell_controller.h"
#include "characters/character_controller.h"
#include "core/data.h"
#include "core/enums.h"
#include "core/page_loader.h"
#include "platform/backends/sim/sim_ar_kit.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_layout.h"

namespace arbook::test {

// The scan screen as far as the stage needs it: a lost target moves the character off it.
class ScanScreenStandIn : public Component, public PageLoader {
 public:
  Ref<CharacterController> stage;
  int relocations = 0;
  void LoadPage(const std::string&, bool, Object*) override {}
  void RelocateModel() override {
    ++relocations;
    if (CharacterController* s = stage.get(); s && s->typo != Enums::CharacterType::cover) s->Relocate();
  }
};

class StageFixture : public ::testing::Test {
 protected:
  StageFixture();
  ~StageFixture() override;

  // Loads the base scene, lets the sim kit load the target database and clears the screens.
  void StartBase();
  // Opens the stage of `type`, on the target object named `target` (upper case, as the AR
  // layer names it) or, with an empty name, from a list; runs its first frame.
  CharacterController* OpenStage(Enums::CharacterType type, const std::string& target = "");
  // The sim kit sees the target (status 3, tracked) or loses it (status 0).
  void See(const std::string& target, int status);
  Object* Target(const std::string& name) const;

  void Step(int frames = 1);
  void StepSeconds(float seconds);
  void Tap(Object* obj);

  CharacterCellController* cell() const { return stage ? stage->cont.get() : nullptr; }
  Object* Holder(Enums::CharacterType solo) const;

  std::filesystem::path dataDir;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<EventSystem> events;
  std::unique_ptr<UiLayout> layout;
  ScanScreenStandIn* scan = nullptr;
  CharacterController* stage = nullptr;
  float dt = 1.0f / 60;
};

}  // namespace arbook::test
