#pragma once
// ShellFixture: the real base scene on an engine with the UI events and layout phases, the
// app's staged assets (fonts measured through FreeType, the localization table), preferences
// in a file of a fresh data directory, and the object tracker reset. The screens of other
// subsystems are plain stand-ins here, so these tests see only the shell's behaviour.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data.h"
#include "platform/engine/color.h"
#include "platform/engine/engine.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_layout.h"

namespace arbook::test {

class ShellFixture : public ::testing::Test {
 protected:
  ShellFixture();
  ~ShellFixture() override;

  // Loads the base scene (built at the end of the first frame) and runs `frames` more; the
  // screens of other subsystems get stand-in templates unless `standIns` is false.
  void StartBase(int frames = 1, bool standIns = true);
  void Step(int frames = 1);

  // Screen and popup objects in the container, in order.
  std::vector<std::string> ContainerNames() const;
  Object* Screen(const std::string& name) const;
  int CountInContainer(const std::string& name) const;
  // First object of that name under root (inactive ones included).
  static Object* Find(Object* root, const std::string& name);

  // Clicks a button as a user would: pointer down in one frame, up in the next, at its centre.
  void Tap(Object* obj);
  void PressBack();

  // Registers the template `name` (after StartBase, which registers the real ones) as the tree
  // `build` makes with every text, inactive ones included, in `colour`; so a test can tell the
  // colour a controller gives from the one the template gave.
  void RegisterRecoloured(const std::string& name, std::function<std::unique_ptr<Object>()> build,
                          Color32 colour);

  std::filesystem::path dataDir;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<EventSystem> events;
  std::unique_ptr<UiLayout> layout;
  float dt = 1.0f / 60;
};

// A component of the stand-in screens, so a test can tell which one was built.
class StandInScreen : public Component {
 public:
  const char* Kind() const override { return "StandInScreen"; }
};

}  // namespace arbook::test
