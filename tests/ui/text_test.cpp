#include <gtest/gtest.h>

#include <filesystem>

#include "common/engine_fixture.h"
#include "common/freetype_fonts.h"
#include "platform/ui/text.h"
#include "text/asset_paths.h"
#include "text/fixed_face.h"

namespace arbook::testing {
namespace {

class TextTest : public EngineFixture {
 protected:
  // A 200 x 100 box with the fixed face: narrow characters advance size / 2, lines are
  // 1.25 x size tall.
  Object* obj = AddBox("txt_Title", 100, 100, 200, 100);
  Text* text = obj->AddComponent<Text>();
  TextTest() {
    text->SetFont(FixedFont());
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMinSize(10);
    text->SetResizeTextMaxSize(60);
  }
};

TEST_F(TextTest, BestFitSizeIsUnknownUntilTheLayoutPassThenFound) {
  // One line of 9 characters fits while 9 s / 2 <= 200 (s <= 44); two lines of 4 need
  // 2.5 s <= 100 (s <= 40). The largest fit is 44.
  text->SetText("abcd abcd");
  EXPECT_EQ(text->usedFontSize(), 0);
  Step();
  EXPECT_EQ(text->usedFontSize(), 44);
  // 19 characters: one line needs s <= 21; two lines of 9 need s <= 44 across and s <= 40 down.
  text->SetText("abcd abcd abcd abcd");
  EXPECT_EQ(text->usedFontSize(), 44) << "the old size stays until the next pass";
  Step();
  EXPECT_EQ(text->usedFontSize(), 40);
  ASSERT_EQ(text->layout().lines.size(), 2u);
}

TEST_F(TextTest, BestFitWithoutWrappingShrinksOntoOneLine) {
  // 19 characters on one line need 19 s / 2 <= 200: s <= 21 (wrapped, 40 would fit on two).
  text->SetWrap(false);
  text->SetText("abcd abcd abcd abcd");
  Step();
  EXPECT_EQ(text->usedFontSize(), 21);
  ASSERT_EQ(text->layout().lines.size(), 1u);
  EXPECT_LE(text->layout().width, 200);
  // Even too long for the smallest size, it stays one line (at the minimum size).
  text->SetText("abcdefghij abcdefghij abcdefghij abcdefghij");
  Step();
  EXPECT_EQ(text->usedFontSize(), 10);
  EXPECT_EQ(text->layout().lines.size(), 1u);
}

TEST_F(TextTest, ShrinkingTheRectangleRefitsOnTheNextPass) {
  text->SetText("abcd abcd");
  Step();
  // The box's top edge comes down by 60: height 40, so one line needs 1.25 s <= 40 (s <= 32).
  RectTransformOf(obj)->offsetMax.y -= 60;
  Step();
  EXPECT_EQ(text->usedFontSize(), 32);
}

TEST_F(TextTest, InactiveTextIsNotLaidOut) {
  text->SetText("abcd abcd");
  obj->SetActive(false);
  Step(3);
  EXPECT_EQ(text->usedFontSize(), 0);
  obj->SetActive(true);
  Step();
  EXPECT_EQ(text->usedFontSize(), 44);
}

TEST_F(TextTest, FixedSizeTextReportsItsSizeAfterLayout) {
  text->SetResizeTextForBestFit(false);
  text->SetFontSize(30);
  text->SetText("<size=20>small</size> big");
  Step();
  EXPECT_EQ(text->usedFontSize(), 30);
  ASSERT_EQ(text->layout().lines.size(), 1u);
  ASSERT_EQ(text->layout().lines[0].runs.size(), 2u);
  EXPECT_EQ(text->layout().lines[0].runs[0].size, 20);
  EXPECT_EQ(text->layout().lines[0].runs[1].size, 30);
  // Without rich text the tag is just characters.
  text->SetSupportRichText(false);
  Step();
  // At 15 pixels a character, the 21-character first word is cut at 13 and the rest fits the
  // second line.
  ASSERT_EQ(text->layout().lines.size(), 2u);
  EXPECT_EQ(text->layout().lines[0].runs[0].size, 30);
}

TEST_F(TextTest, LineOriginFollowsTheAlignment) {
  text->SetResizeTextForBestFit(false);
  text->SetFontSize(20);
  text->SetText("abcd");  // 40 pixels wide, 25 tall
  text->SetAlignment(TextAnchor::MiddleCenter);
  Step();
  // Box x 100..300, y 100..200: centred, the line starts at x 180 and its top at y 162.5.
  Vector2 o = text->LineOrigin(0);
  EXPECT_NEAR(o.x, 180, 1e-3);
  EXPECT_NEAR(o.y, 162.5f, 1e-3);
}

TEST_F(TextTest, BestFitWithARealFont) {
  auto fonts = ReadFontList();
  if (!fonts.count("eng") || !std::filesystem::exists(fonts["eng"].path)) GTEST_SKIP() << "no English font file";
  InstallFreeTypeFonts();
  FontPtr font = Font::Load(fonts["eng"].name, fonts["eng"].path);
  ASSERT_TRUE(font->loaded()) << font->error();
  const std::string message = "Please allow the following permissions to use the app";
  RectTransformOf(obj)->SetSizeDelta({400, 120});
  text->SetFont(font);
  text->SetText(message);
  Step();
  int used = text->usedFontSize();
  ASSERT_GT(used, 10);
  ASSERT_LT(used, 60);
  // The size found fits the box; one pixel more does not.
  auto fits = [&](int size) {
    TextLayoutOptions opt;
    opt.fontSize = size;
    opt.width = 400;
    return LayoutFits(LayoutText(*font, message, opt), 400, 120);
  };
  EXPECT_TRUE(fits(used));
  EXPECT_FALSE(fits(used + 1));
}

}  // namespace
}  // namespace arbook::testing
