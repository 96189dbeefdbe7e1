// The colouring screen on the real base scene with the demo bundle: grid pages, covers,
// palette and picker, fills with undo and redo, the back key, two-finger zoom and pan, and
// clearing a picture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "coloring_screen_fixture.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/shadow.h"
#include "platform/ui/sprite.h"
#include "shell/canvas_manager.h"

namespace arbook::test {
namespace {

// Drives the real colouring screen and reads the controller's public fields to judge each result.
// Each test follows one order: StartBase loads the scene, OpenScreen fills `screen`, and
// OpenPictureByCell moves from the grid to the editing view. Taps then go through the event
// system, while a few tests call controller methods directly to reach arguments or moments that a
// tap cannot give. State derived per frame, such as `status`, needs a Step before it is checked.
class ColoringScreenTest : public ColoringScreenFixture {
 protected:
  int ActiveCells() const {
    int n = 0;
    for (const CellClass& c : screen->cells) n += c.mainObj->activeSelf();
    return n;
  }
  // Opens the first picture of the first page and taps a white area `fills` times.
  void OpenAndFill(int fills) {
    // The first cell of page one holds picture 1-01, the name under which its drawing is saved.
    OpenPictureByCell(0);
    auto [x, y] = WhitePixelNear(0.5f, 0.95f);
    // A fatal assertion leaves just this helper, so the calling test still runs on and fails again
    // at its own checks.
    ASSERT_GE(x, 0);
    // The point stays the same, so from the second tap on the area already has the selected
    // colour. The history tests rely on such repeats still counting as steps.
    for (int i = 0; i < fills; ++i) Tap(ScreenOfPixel(x, y));
  }
  bool Interactable(const Ref<Button>& b) const { return b->interactable(); }
};

// `requested` is the page as asked for and may be out of range; `shownPage` is what clamping makes
// of it. With 25 pictures there are (25 + 8) / 9 = 3 pages, and page 3 starts at index 18 and
// fills 7 cells.
struct PageCase {
  int texLength;
  int requested;
  int shownPage;
  int activeCells;
  int firstPicture;  // index of the picture in the first cell
};

class ColoringPages : public ColoringScreenTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(ColoringPages, ShowThePicturesOfTheClampedPage) {
  const PageCase c = GetParam();
  StartBase(c.texLength);
  ASSERT_NE(OpenScreen(), nullptr);
  // Adding 8 before the integer division rounds up, so a partly filled last page counts: 27 gives
  // 3 and so does 25.
  EXPECT_EQ(screen->pageCount, (c.texLength + 8) / 9);
  // Called directly because a requested page such as -4 or 7 has no button to tap.
  screen->SetTitleButtons(screen->pageCount, c.requested);
  EXPECT_EQ(screen->pageCurrent, c.shownPage);
  EXPECT_EQ(ActiveCells(), c.activeCells);
  for (int k = 0; k < c.activeCells; ++k)
    EXPECT_EQ(screen->cells[k].img->texture()->name, "thumb_" + Data::texNames()[c.firstPicture + k]) << "cell " << k;
}

// Requests 0 and -4 land on page 1 and 7 lands on page 3, the two ends of the clamp; the
// 25-picture case checks a last page with two cells switched off.
INSTANTIATE_TEST_SUITE_P(Grid, ColoringPages,
                         ::testing::Values(PageCase{27, 3, 3, 9, 18}, PageCase{25, 3, 3, 7, 18}, PageCase{27, 0, 1, 9, 0},
                                           PageCase{27, -4, 1, 9, 0}, PageCase{27, 7, 3, 9, 18},
                                           PageCase{27, 2, 2, 9, 9}));

// Here the page comes in through the opening of the screen and not through SetTitleButtons.
// Indexes 18 and 26 are the first and last cell.
TEST_F(ColoringScreenTest, PageThreeHoldsPicturesNineteenToTwentySeven) {
  StartBase();
  OpenScreen(3);
  EXPECT_EQ(screen->cells[0].img->texture()->name, "thumb_3-01");
  EXPECT_EQ(screen->cells[8].img->texture()->name, "thumb_3-09");
}

TEST_F(ColoringScreenTest, ACoverOpensThePageItsNameGives) {
  StartBase();
  // The cover named "BK" + 02 stands first in the column, so the name and not the position
  // decides.
  Data::data()->i_Covers[0] = Sprite::Create(Data::covers()[0]->texture, "BK02");
  // The cover has to be swapped before this call, since the checks below expect the column to be
  // built with it.
  OpenScreen();
  Object* cover = screen->bookCell->object()->GetChild(0);
  ASSERT_EQ(cover->name, "BK02");
  EXPECT_NE(cover->GetComponent<Shadow>(), nullptr);
  ASSERT_NE(cover->Find("txtCont"), nullptr);
  Tap(cover);
  EXPECT_EQ(screen->pageCurrent, 2);
  EXPECT_EQ(screen->cells[0].img->texture()->name, "thumb_2-01");
  // The third cover was left as the bundle has it, so page 3 shows that one renamed cover does not
  // disturb the rest.
  Tap(screen->bookCell->object()->GetChild(2));
  EXPECT_EQ(screen->pageCurrent, 3);
}

TEST_F(ColoringScreenTest, ThumbnailGridFitsThreeColumns) {
  StartBase();
  OpenScreen();
  RectTransform* rt = RectTransformOf(screen->displayCell);
  const Vector2 cell = screen->displayCell->cellSize(), spacing = screen->displayCell->spacing();
  // Three cells have two gaps between them, hence the factors 3 and 2; the 0.01 allows for float
  // rounding.
  EXPECT_LE(3 * cell.x + 2 * spacing.x, rt->rect().width + 0.01f);
  EXPECT_LE(3 * cell.y + 2 * spacing.y, rt->rect().height + 0.01f);
}

// `selColor` is the colour used for filling and `swatch` the one displayed. Half-transparent red
// over white gives 0 * 0.5 + 0.5 = 0.5 for green and blue, and 127.5 is cut to 127. Pure black is
// filled as {1, 1, 1}, which keeps it distinct from the black of the outlines, while its swatch
// stays black.
struct PickCase {
  Color picked;
  Rgba32 selColor;
  Color swatch;
};

class ColoringPicker : public ColoringScreenTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(ColoringPicker, PickedColoursAreCompositedOverWhiteAndNeverPureBlack) {
  StartBase();
  OpenScreen();
  OpenPictureByCell(0);
  Tap(screen->btnPalette);
  ASSERT_TRUE(screen->pickerCell->activeSelf());
  // No frame runs before the checks, so the picker has to pass the change on to the screen within
  // this call.
  screen->picker->SetColor(GetParam().picked);
  EXPECT_EQ(screen->selColor, GetParam().selColor);
  EXPECT_EQ(screen->brushColor->color().To32(), GetParam().swatch.To32());
  // The selected slot (7 by default) takes the picked colour; the others keep theirs.
  EXPECT_EQ(screen->defColor[7].To32(), GetParam().swatch.To32());
  EXPECT_EQ(screen->defColorBtn[7]->object()->GetComponent<Image>()->color().To32(), GetParam().swatch.To32());
  EXPECT_NE(screen->defColor[6].To32(), GetParam().swatch.To32());
}

INSTANTIATE_TEST_SUITE_P(Picker, ColoringPicker,
                         ::testing::Values(PickCase{{0, 0, 0, 1}, {1, 1, 1, 255}, {0, 0, 0, 1}},
                                           PickCase{{1, 0, 0, 0.5f}, {255, 127, 127, 255}, {1, 0.5f, 0.5f, 1}},
                                           PickCase{{0, 0.5f, 1, 1}, {0, 127, 255, 255}, {0, 0.5f, 1, 1}}));

TEST_F(ColoringScreenTest, APaletteSlotMovesTheMarkerAndSelectsItsColour) {
  StartBase();
  OpenScreen();
  OpenPictureByCell(0);
  const Color chosen = screen->defColor[2];
  Tap(screen->defColorBtn[2]);
  const Vector3 slot = screen->defColorBtn[2]->object()->transform().localPosition();
  const Vector3 marker = screen->selectColorImg->transform().localPosition();
  // The marker sits 10 units left of and below the slot's own position, and the match is exact.
  EXPECT_EQ(marker.x, slot.x - 10);
  EXPECT_EQ(marker.y, slot.y - 10);
  EXPECT_EQ(screen->selColor, chosen.To32());
  // The picker has to follow the slot, or it would still hold the colour chosen before.
  EXPECT_EQ(screen->picker->color(), chosen);
  Tap(screen->btnEraser);
  // The eraser is just opaque white as the fill colour, so erasing goes through the same fill and
  // history as any other colour.
  EXPECT_EQ(screen->selColor, (Rgba32{255, 255, 255, 255}));
}

TEST_F(ColoringScreenTest, ThePaletteTheUserMadeSurvivesReopeningTheScreen) {
  StartBase();
  OpenScreen();
  OpenPictureByCell(0);
  screen->picker->SetColor(Color{0, 1, 0, 1});
  CanvasManager::StartUI(Enums::UI::main);
  Step(2);
  // The main menu has replaced the colouring screen by now, so the checks below read the palette
  // as the second opening sets it up.
  OpenScreen();
  EXPECT_EQ(screen->defColor[7], (Color{0, 1, 0, 1}));
  EXPECT_EQ(screen->defColorBtn[7]->object()->GetComponent<Image>()->color(), (Color{0, 1, 0, 1}));
}

TEST_F(ColoringScreenTest, ATapFillsTheTouchedAreaOnlyInTheEditingView) {
  StartBase();
  OpenScreen();
  OpenPictureByCell(0);
  auto [x, y] = WhitePixelNear(0.5f, 0.95f);
  Tap(ScreenOfPixel(x, y));
  EXPECT_EQ(PixelShown(x, y), screen->selColor);
  EXPECT_EQ(screen->urCount, 1);
  EXPECT_TRUE(Interactable(screen->btnUndo));
  EXPECT_FALSE(Interactable(screen->btnRedo));
  // Outside the picture: nothing at all.
  screen->Coloring({540, -400});
  EXPECT_EQ(screen->urCount, 1);
  EXPECT_EQ(screen->texCont->getHistory().size(), 1u);
  // From the selection view the picture takes no taps.
  screen->editingCell->SetActive(false);
  // The view was switched off by hand, so one frame is needed for the screen to take note of it
  // before the click is tried.
  Step();
  screen->OnClickCheck(ScreenOfPixel(x, y));
  EXPECT_EQ(screen->texCont->getHistory().size(), 1u);
}

TEST_F(ColoringScreenTest, ElevenFillsKeepTenStepsThatUndoAndRedoWalk) {
  StartBase();
  OpenScreen();
  // One fill more than the history holds: the oldest step drops out, and both the count and its
  // upper limit stop at 10.
  OpenAndFill(11);
  EXPECT_EQ(screen->urCount, 10);
  EXPECT_EQ(screen->urMax, 10);
  for (int i = 0; i < 10; ++i) {
    // Checked before each tap, because the button has to stay usable right down to the last step
    // and go dead just after it.
    ASSERT_TRUE(Interactable(screen->btnUndo)) << "undo " << i;
    Tap(screen->btnUndo);
  }
  EXPECT_EQ(screen->urCount, 0);
  EXPECT_FALSE(Interactable(screen->btnUndo));
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(Interactable(screen->btnRedo)) << "redo " << i;
    Tap(screen->btnRedo);
  }
  // `urCount` is the position in the history and `urMax` its far end, so equality means that every
  // undone step was redone.
  EXPECT_EQ(screen->urCount, screen->urMax);
  EXPECT_FALSE(Interactable(screen->btnRedo));
  EXPECT_TRUE(Interactable(screen->btnUndo));
}

TEST_F(ColoringScreenTest, TheBackKeyUndoesWhileThereIsAStepAndThenLeavesThePicture) {
  StartBase();
  OpenScreen();
  OpenAndFill(3);
  PressBack();
  Step();
  // One of three fills is undone, which leaves steps on both sides and so enables both buttons.
  EXPECT_EQ(screen->urCount, 2);
  EXPECT_TRUE(Interactable(screen->btnUndo));
  EXPECT_TRUE(Interactable(screen->btnRedo));
  EXPECT_TRUE(screen->editingCell->activeSelf());
  PressBack();
  PressBack();
  Step();
  // These presses used up the last two steps, and reaching zero must not close the picture by
  // itself.
  EXPECT_TRUE(screen->editingCell->activeSelf());
  // Nothing left to undo: the key saves and returns to the selection view.
  PressBack();
  Step();
  EXPECT_FALSE(screen->editingCell->activeSelf());
  EXPECT_TRUE(screen->selectCell->activeSelf());
  EXPECT_EQ(screen->status, ColoringController::Status::Selection);
  // Leaving the picture drops its history, so neither button may stay enabled for the next one.
  EXPECT_FALSE(Interactable(screen->btnUndo));
  EXPECT_FALSE(Interactable(screen->btnRedo));
  // In the selection view the key goes to the main menu.
  PressBack();
  Step(2);
  EXPECT_EQ(Data::canvasContainer()->object()->GetChild(0)->name, "MainUI");
}

TEST_F(ColoringScreenTest, TheBackKeyClosesAnOpenPopupBeforeAnythingElse) {
  StartBase();
  OpenScreen();
  OpenAndFill(1);
  screen->ClearPressed();
  Step();
  Object* popup = screen->popObj.get();
  ASSERT_NE(popup, nullptr);
  PressBack();
  Step();
  EXPECT_FALSE(screen->popObj);
  EXPECT_EQ(screen->urCount, 1);
  // Index 0 is the single fill, so the key press closed the popup and was not also taken as an
  // undo.
  EXPECT_EQ(screen->texCont->getCurrentIndexForHistory(), 0);
}

TEST_F(ColoringScreenTest, HomeFromAPictureKeepsTheDrawingAndOpensTheMainMenu) {
  StartBase();
  OpenScreen();
  OpenAndFill(1);
  Tap(screen->btnHome);
  Step(2);
  // The file is there because the fill used a real colour; a picture left purely black and white
  // keeps no file.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dataDir) / "drawSave" / "1-01.png"));
  EXPECT_EQ(Data::canvasContainer()->object()->GetChild(0)->name, "MainUI");
}

TEST_F(ColoringScreenTest, TheBackKeyClosesThePanelsFirst) {
  StartBase();
  OpenScreen();
  OpenPictureByCell(0);
  Tap(screen->btnOption);
  Step();
  EXPECT_EQ(screen->status, ColoringController::Status::Option);
  // No fill was made, so a key press that overlooked the panel would leave the picture. The status
  // going back to Coloring shows that it did not.
  PressBack();
  Step();
  EXPECT_FALSE(screen->optionCell->activeSelf());
  EXPECT_EQ(screen->status, ColoringController::Status::Coloring);
  Tap(screen->btnPalette);
  Step();
  EXPECT_EQ(screen->status, ColoringController::Status::Picker);
  PressBack();
  Step();
  EXPECT_FALSE(screen->pickerCell->activeSelf());
}

class ColoringZoom : public ColoringScreenTest {
 protected:
  void SetUp() override {
    StartBase();
    OpenScreen();
    OpenPictureByCell(0);
  }
  // Holds two fingers at these screen points for one frame. The gesture lives on between calls, so
  // each call is measured against the one before.
  void Touches(Vector2 a, Vector2 b) {
    engine->input().SetTouches({a, b});
    Step();
  }
  // With no fingers down the gesture ends; afterwards `scaleObject` is empty and ResizerScale must
  // not be called.
  void Lift() {
    engine->input().SetTouches({});
    Step(3);
  }
  float ResizerScale() const { return screen->scaleObject->transform().localScale().x; }
};

TEST_F(ColoringZoom, APinchScalesByItsDistanceChangeWithinTheLimits) {
  const float s0 = screen->imgBase->object()->transform().localScale().x;
  // The first two-finger frame starts the gesture without scaling: the picture moves under a
  // resizer that takes over its scale s0.
  Touches({340, 1300}, {740, 1300});
  ASSERT_TRUE(screen->scaleObject);
  EXPECT_EQ(screen->scaleObject->name, "resizer");
  EXPECT_EQ(screen->imgBase->object()->parent(), screen->scaleObject.get());
  Touches({390, 1300}, {690, 1300});  // 100 px closer
  EXPECT_NEAR(ResizerScale(), s0 - 0.25f, 1e-4);
  Touches({440, 1300}, {640, 1300});
  EXPECT_NEAR(ResizerScale(), std::max(s0 - 0.5f, 0.65f), 1e-4);
  Touches({490, 1300}, {590, 1300});
  EXPECT_FLOAT_EQ(ResizerScale(), 0.65f);
  // The change counts from the last clamped value: 0.65 + 500 / 400 = 1.9. Measured from the start
  // of the gesture it would be s0 + 0.5. The next 200 px would give 2.4 and stop at 2.
  Touches({240, 1300}, {840, 1300});  // 500 px apart again: +1.25, capped at 2
  EXPECT_NEAR(ResizerScale(), 1.9f, 1e-4);
  Touches({140, 1300}, {940, 1300});
  EXPECT_FLOAT_EQ(ResizerScale(), 2.0f);
}

TEST_F(ColoringZoom, ADragWithinFivePixelsPansWithoutScaling) {
  Touches({340, 1300}, {740, 1300});
  const float s = ResizerScale();
  RectTransform* rt = RectTransformOf(screen->scaleObject);
  const Vector2 before = rt->offsetMin;
  Touches({345, 1303}, {749, 1303});  // the distance grows by 4
  EXPECT_FLOAT_EQ(ResizerScale(), s);
  // The fingers move by (5, 3) and (9, 3), and the picture follows their mean, (7, 3).
  EXPECT_NEAR(rt->offsetMin.x - before.x, 7, 1e-4);
  EXPECT_NEAR(rt->offsetMin.y - before.y, 3, 1e-4);
  // Taps do nothing while the gesture runs.
  screen->OnClickCheck({540, 1300});
  EXPECT_TRUE(screen->texCont->getHistory().empty());
}

TEST_F(ColoringZoom, AGestureEndingSmallCentresThePictureAndOneEndingLargerKeepsIt) {
  Touches({340, 1300}, {740, 1300});
  // Setting the scale directly puts the gesture on an exact value near the limit that decides
  // about centring: 0.7 centres and 0.75 does not.
  screen->scaleObject->transform().SetLocalScale({0.7f, 0.7f, 1});
  Lift();
  EXPECT_FALSE(screen->scaleObject);
  Object* picture = screen->imgBase->object();
  EXPECT_EQ(picture->parent(), screen->editingCell.get());
  // The old sibling index matters because it decides what is drawn over the picture.
  EXPECT_EQ(picture->GetSiblingIndex(), screen->imgIndex);
  EXPECT_NEAR(picture->transform().position().x, 540, 1e-3);
  EXPECT_NEAR(picture->transform().position().y, 1097, 1e-3);
  EXPECT_NEAR(picture->transform().localScale().x, 0.7f, 1e-4);

  Touches({340, 1300}, {740, 1300});
  screen->scaleObject->transform().SetLocalScale({0.75f, 0.75f, 1});
  const Vector3 before = picture->transform().position();
  Lift();
  EXPECT_NEAR(picture->transform().position().x, before.x, 1e-3);
  EXPECT_NEAR(picture->transform().position().y, before.y, 1e-3);
  // The second resizer starts at the picture's 0.7, so setting it to 0.75 multiplies the picture
  // by 0.75 / 0.7 and leaves it at 0.75.
  EXPECT_NEAR(picture->transform().localScale().x, 0.7f * 0.75f / 0.7f, 1e-4);
}

TEST_F(ColoringScreenTest, ClearWithTheConfirmationRestoresTheBlackAndWhitePicture) {
  StartBase();
  OpenScreen();
  OpenAndFill(2);
  Tap(screen->btnOption);
  screen->ClearPressed();
  Step();
  ASSERT_TRUE(screen->popObj);
  Object* yes = Find(screen->popObj.get(), "btnYes");
  ASSERT_NE(yes, nullptr);
  Tap(yes);
  Step();
  EXPECT_FALSE(screen->optionCell->activeSelf());
  EXPECT_FALSE(Interactable(screen->btnUndo));
  EXPECT_FALSE(Interactable(screen->btnRedo));
  EXPECT_EQ(screen->urCount, 0);
  // Reads the texture on display and not the container's buffer, so a clear that never reached the
  // screen would fail. ASSERT stops at the first wrong pixel.
  for (const Rgba32& p : screen->imgBase->texture()->GetPixels32())
    ASSERT_TRUE(p == DrawableTextureContainer::WHITE || p == DrawableTextureContainer::BLACK);
}

TEST_F(ColoringScreenTest, EveryFrameDerivesTheStatusAndTheButtonsShown) {
  StartBase();
  OpenScreen();
  EXPECT_EQ(screen->status, ColoringController::Status::Selection);
  EXPECT_FALSE(screen->btnBack->object()->activeSelf());
  EXPECT_TRUE(screen->btnHome->object()->activeSelf());
  OpenPictureByCell(0);
  // Status and buttons are worked out anew each frame from the view that is open, so they are read
  // after a frame has run.
  Step();
  EXPECT_EQ(screen->status, ColoringController::Status::Coloring);
  EXPECT_TRUE(screen->btnBack->object()->activeSelf());
  EXPECT_EQ(screen->txtSave->text(), "Save");
}

}  // namespace
}  // namespace arbook::test
