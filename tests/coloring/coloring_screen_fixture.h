#pragma once
// ColoringScreenFixture: the real base scene with the demo colouring bundle handed to the
// registry (as the start-up hand-over does), the app's staged assets, preferences in a fresh
// data directory and the sim share sheet and gallery; it opens the colouring screen through
// the screen switcher and drives it with pointer taps, touches and keys, frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "coloring/coloring_controller.h"
#include "core/data.h"
#include "platform/engine/engine.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_layout.h"

namespace arbook::test {

class ColoringScreenFixture : public ::testing::Test {
 protected:
  ColoringScreenFixture();
  ~ColoringScreenFixture() override;

  // Loads the base scene with the bundle; texLength < 0 keeps all of the bundle's pictures.
  void StartBase(int texLength = -1);
  // Opens the colouring screen (optionally on a page) and runs its first frames.
  ColoringController* OpenScreen(int page = 0);
  void Step(int frames = 1);
  void StepSeconds(float seconds);

  void Tap(Vector2 screen);
  void Tap(Object* obj);
  void Tap(const Ref<Button>& button) { Tap(button ? button->object() : nullptr); }
  void PressBack();
  // Opens picture `index` of the bundle by its thumbnail on the current grid page.
  void OpenPictureByCell(int cell);
  // The screen point over picture pixel (x, y) of the picture being edited.
  Vector2 ScreenOfPixel(int x, int y) const;
  // A white pixel of the open picture near the given fractions of its size.
  std::pair<int, int> WhitePixelNear(float fx, float fy) const;
  Rgba32 PixelShown(int x, int y) const;

  static Object* Find(Object* root, const std::string& name);

  std::filesystem::path dataDir;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<EventSystem> events;
  std::unique_ptr<UiLayout> layout;
  ColoringController* screen = nullptr;
  float dt = 1.0f / 60;
};

}  // namespace arbook::test
