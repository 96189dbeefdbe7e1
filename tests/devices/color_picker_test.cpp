// The colour-picker control: a press or drag picks the colour under the pointer, code can set
// the colour, and listeners hear only real changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/engine_fixture.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/raw_image.h"

namespace arbook {
namespace {

class ColorPickerTest : public testing::EngineFixture {
 protected:
  ColorPickerTest() {
    Object* obj = AddBox("picker", 100, 100, 600, 400);
    obj->AddComponent<RawImage>()->SetTexture(ColorPicker::MakePlaneTexture(64, 64));
    picker = obj->AddComponent<ColorPicker>();
    picker->onValueChanged.AddListener([this](Color c) { heard.push_back(c); });
  }
  ColorPicker* picker = nullptr;
  std::vector<Color> heard;
};

TEST_F(ColorPickerTest, SettingTheColourItHasIsNoChange) {
  picker->SetColor({1, 0, 0, 1});
  picker->SetColor({1, 0, 0, 1});
  picker->SetColor({0, 0, 1, 0.5f});
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], (Color{1, 0, 0, 1}));
  EXPECT_EQ(heard[1], (Color{0, 0, 1, 0.5f}));
  EXPECT_EQ(picker->color(), (Color{0, 0, 1, 0.5f}));
}

TEST_F(ColorPickerTest, APressPicksTheColourUnderThePointer) {
  // Left edge, middle height: pure red; the top is white, the bottom black.
  PointerDown({101, 300});
  PointerUp();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NEAR(heard[0].r, 1, 0.01);
  EXPECT_NEAR(heard[0].g, 0, 0.01);
  EXPECT_NEAR(heard[0].b, 0, 0.01);
  PointerDown({400, 499});
  PointerUp();
  // Near the top edge, above the middle's cyan: nearly white.
  const Color32 top = picker->color().To32();
  EXPECT_GE(std::min({top.r, top.g, top.b}), 250);
  PointerDown({400, 100});
  PointerMove({400, 101});
  PointerUp();
  EXPECT_EQ(picker->color().To32().r, 0);
  EXPECT_EQ(picker->color().a, 1);
}

struct HueCase {
  float fx;
  Color32 colour;
};

class PickerPlane : public ::testing::TestWithParam<HueCase> {};

TEST_P(PickerPlane, HueRunsAcrossTheMiddleRow) {
  EXPECT_EQ(ColorPicker::ColorAt(GetParam().fx, 0.5f).To32(), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Hues, PickerPlane,
                         ::testing::Values(HueCase{0, {255, 0, 0, 255}}, HueCase{1.0f / 3, {0, 255, 0, 255}},
                                           HueCase{2.0f / 3, {0, 0, 255, 255}}, HueCase{0.5f, {0, 255, 255, 255}},
                                           HueCase{1, {255, 0, 0, 255}}));

}  // namespace
}  // namespace arbook
