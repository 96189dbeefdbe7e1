/*
 * Drives toggles and sliders through simulated pointer input and through their setters, and checks
 * the value, the visible parts and the change events. Each fixture builds the object tree in its
 * constructor, wires the parts to the widget and records the values sent by onValueChanged in a
 * list. The tests then compare that list with the changes they expect, so a surplus event fails as
 * surely as a missing one. Slider values are derived from pixels, so they depend on the rectangles
 * laid out in the fixture.
 */
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace arbook::testing {
namespace {

class ToggleTest : public EngineFixture {
 protected:
  Object* obj = AddBox("tog", 100, 100, 80, 80);
  Toggle* toggle = nullptr;
  Image* check = nullptr;
  std::vector<bool> changes;
  ToggleTest() {
    obj->AddComponent<Image>();
    check = AddFill("Checkmark", obj)->AddComponent<Image>();
    toggle = obj->AddComponent<Toggle>();
    toggle->SetGraphic(check);
    toggle->onValueChanged.AddListener([this](bool on) { changes.push_back(on); });
  }
};

TEST_F(ToggleTest, ClickFlipsAndShowsTheCheckOnlyWhenOn) {
  // Nothing has been tapped yet: handing the checkmark to a toggle that is off is enough to hide
  // it.
  EXPECT_FALSE(check->enabled());
  Tap(obj);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(check->enabled());
  Tap(obj);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(check->enabled());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(ToggleTest, SettingTheSameValueFiresNothing) {
  // The toggle starts off, so this is no change. The silent setter then turns it on and shows the
  // check, which makes the SetIsOn(true) below a repeat as well.
  toggle->SetIsOn(false);
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(check->enabled());
  toggle->SetIsOn(true);
  EXPECT_TRUE(changes.empty());
}

TEST_F(ToggleTest, NonInteractableIgnoresTheClick) {
  toggle->SetInteractable(false);
  Tap(obj);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_TRUE(changes.empty());
}

class SliderTest : public EngineFixture {
 protected:
  // The slider spans x 240..840; its handle slides in an area inset by 20 on each side, so
  // values map onto x 260..820 (560 pixels).
  Object* obj = AddBox("slider", 240, 500, 600, 40);
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  RectTransform* handle = nullptr;
  std::vector<float> changes;
  SliderTest() {
    obj->AddComponent<Image>();
    Object* fillArea = AddRect("Fill Area", {0, 0}, {1, 1}, {20, 0}, {-20, 0}, obj);
    fill = RectTransformOf(AddFill("Fill", fillArea));
    Object* handleArea = AddRect("Handle Slide Area", {0, 0}, {1, 1}, {20, 0}, {-20, 0}, obj);
    // Both x anchors are equal, so the width comes from the offsets alone: -10 to 10 gives 20
    // pixels centred on the anchor. Moving the anchor thus centres the handle on the value.
    Object* h = AddRect("Handle", {0, 0}, {0, 1}, {-10, 0}, {10, 0}, handleArea);
    h->AddComponent<Image>();
    handle = RectTransformOf(h);
    slider = obj->AddComponent<Slider>();
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->SetMaxValue(10);
    // The listener is added last, so nothing done during setup ends up in changes.
    slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
  }
};

TEST_F(SliderTest, PressAndDragSetTheValueFromThePointer) {
  // Inside this test the local type hides the fixture's Step().
  struct Step {
    float x;
    float value;  // (x - 260) / 560 * 10, clamped
  };
  // (400 - 260) / 560 * 10 = 2.5; the press alone sets the value, before any movement.
  PointerDown({400, 520});
  EXPECT_NEAR(slider->value(), 2.5f, 1e-4);
  for (Step s : {Step{680, 7.5f}, Step{540, 5.0f}, Step{900, 10.0f}, Step{100, 0.0f}}) {
    PointerMove({s.x, 515});
    EXPECT_NEAR(slider->value(), s.value, 1e-4) << "at x " << s.x;
  }
  PointerUp();
  // One event for the press and one for each of the four moves; the release adds none.
  ASSERT_EQ(changes.size(), 5u);
  EXPECT_NEAR(changes.back(), 0.0f, 1e-4);
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
  slider->SetValue(7.5f);
  EXPECT_NEAR(fill->anchorMax.x, 0.75f, 1e-5);
  EXPECT_NEAR(handle->anchorMin.x, 0.75f, 1e-5);
  // Handle centre: 260 + 0.75 * 560 = 680.
  EXPECT_NEAR(handle->ScreenRect().center().x, 680, 1e-3);
  EXPECT_NEAR(fill->ScreenRect().xMax(), 680, 1e-3);
  // The inverse mapping: 260 + 0.25 * 560 = 400, the point pressed for 2.5 in the drag test.
  Vector2 p = slider->ScreenPointForValue(2.5f);
  EXPECT_NEAR(p.x, 400, 1e-3);
}

TEST_F(SliderTest, WholeNumbersRoundAndTheRangeClamps) {
  slider->SetWholeNumbers(true);
  PointerDown({420, 520});  // 160 / 560 * 10 = 2.857
  EXPECT_EQ(slider->value(), 3);
  PointerUp();
  // 42 is clamped to 10 and reported as 10; setting 10 again is no change, so the list ends with a
  // single 10.
  slider->SetValue(42);
  EXPECT_EQ(slider->value(), 10);
  slider->SetValue(10);
  EXPECT_EQ(changes, (std::vector<float>{3, 10}));
}

TEST_F(SliderTest, NonInteractableIgnoresThePointer) {
  slider->SetInteractable(false);
  PointerDown({680, 520});
  PointerMove({700, 520});
  PointerUp();
  EXPECT_EQ(slider->value(), 0);
  EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace arbook::testing
