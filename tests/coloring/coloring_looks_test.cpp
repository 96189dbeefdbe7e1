// How the colouring screen looks while a picture is edited: the picture is shown whole and
// centred in the room between the top buttons and the palette, the brush swatch always shows
// what the next tap paints, and Undo and Redo look disabled when there is nothing to take back
// or redo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "coloring_screen_fixture.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/rect_transform.h"

namespace arbook::test {
namespace {

class ColoringLooks : public ColoringScreenFixture {
 protected:
  static Rect ScreenOf(Object* o) { return RectTransformOf(o)->ScreenRect(); }
  Rgba32 Brush() const { return screen->brushColor->color().To32(); }
  static bool Near(Rgba32 a, Rgba32 b) {
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1 && a.a == b.a;
  }
};

TEST_F(ColoringLooks, ThePictureIsWholeAndCentredBetweenTheTopButtonsAndThePalette) {
  StartBase();
  OpenScreen();
  for (int cell : {0, 4}) {
    SCOPED_TRACE(cell);
    OpenPictureByCell(cell);
    Step(1);
    const Rect canvas = ScreenOf(screen->editingCell.get());
    const Rect picture = ScreenOf(screen->imgBase->object());
    const float top = std::min(ScreenOf(screen->btnBack->object()).yMin(), ScreenOf(screen->btnHome->object()).yMin());
    const float bottom = ScreenOf(screen->defColorBtn[0]->object()->parent()).yMax();
    ASSERT_LT(bottom, top);
    // Whole: inside the screen's width and the room between.
    EXPECT_GE(picture.xMin(), canvas.xMin() - 0.5f);
    EXPECT_LE(picture.xMax(), canvas.xMax() + 0.5f);
    EXPECT_LE(picture.yMax(), top + 0.5f);
    EXPECT_GE(picture.yMin(), bottom - 0.5f);
    // Centred in it.
    EXPECT_NEAR(picture.center().x, canvas.center().x, 1);
    EXPECT_NEAR(picture.center().y, (top + bottom) / 2, 1);
    // As large as the room allows: it touches the room's sides or its top and bottom.
    const bool fullWidth = picture.width >= canvas.width * 0.9f;
    const bool fullHeight = picture.height >= (top - bottom) * 0.9f;
    EXPECT_TRUE(fullWidth || fullHeight) << picture.width << " x " << picture.height;
    // Taps still land on the pixel under the finger.
    auto [x, y] = WhitePixelNear(0.5f, 0.5f);
    ASSERT_GE(x, 0);
    const Vector2 at = ScreenOfPixel(x, y);
    EXPECT_TRUE(picture.Contains(at));
    Tap(at);
    EXPECT_EQ(PixelShown(x, y), screen->selColor);
    Tap(screen->btnBack);
    Step(2);
  }
}

TEST_F(ColoringLooks, TheBrushSwatchShowsWhatTheNextTapPaints) {
  StartBase();
  OpenScreen();
  OpenPictureByCell(0);
  auto [x, y] = WhitePixelNear(0.5f, 0.95f);
  ASSERT_GE(x, 0);
  const struct {
    const char* what;
    std::function<void()> act;
  } steps[] = {
      {"opened", [] {}},
      {"slot 2", [&] { Tap(screen->defColorBtn[2]); }},
      {"eraser", [&] { Tap(screen->btnEraser); }},
      {"picker colour", [&] { screen->picker->SetColor(Color{0.2f, 0.4f, 0.9f, 1}); }},
      {"picker white", [&] { screen->SetWhite(); }},
      {"slot 4", [&] { Tap(screen->defColorBtn[4]); }},
      {"back and reopened", [&] {
         Tap(screen->btnBack);
         Step(2);
         OpenPictureByCell(0);
       }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    Step(1);
    EXPECT_TRUE(Near(Brush(), screen->selColor)) << "brush " << int(Brush().r) << "," << int(Brush().g) << ","
                                                 << int(Brush().b) << " paints " << int(screen->selColor.r) << ","
                                                 << int(screen->selColor.g) << "," << int(screen->selColor.b);
    Tap(ScreenOfPixel(x, y));
    EXPECT_TRUE(Near(PixelShown(x, y), Brush()));
  }
  // After reopening, the ringed slot is the one painted with.
  const Vector3 marker = screen->selectColorImg->transform().localPosition();
  const Vector3 slot7 = screen->defColorBtn[7]->object()->transform().localPosition();
  EXPECT_EQ(marker.x, slot7.x - 10);
  EXPECT_TRUE(Near(Brush(), screen->defColor[7].To32()));
}

TEST_F(ColoringLooks, UndoAndRedoLookDisabledWithNothingToTakeBackOrRedo) {
  StartBase();
  OpenScreen();
  OpenPictureByCell(0);
  Step(1);
  Graphic* undo = screen->btnUndo->targetGraphic();
  Graphic* redo = screen->btnRedo->targetGraphic();
  Graphic* eraser = screen->btnEraser->targetGraphic();
  const Color usable = eraser->color();
  EXPECT_LT(undo->color().a, usable.a);
  EXPECT_LT(redo->color().a, usable.a);
  auto [x, y] = WhitePixelNear(0.5f, 0.95f);
  Tap(ScreenOfPixel(x, y));
  EXPECT_EQ(undo->color(), usable);
  EXPECT_LT(redo->color().a, usable.a);
  Tap(screen->btnUndo);
  EXPECT_LT(undo->color().a, usable.a);
  EXPECT_EQ(redo->color(), usable);
}

}  // namespace
}  // namespace arbook::test
