// Recorded fills: the last ten can be undone and redone, a new fill drops the redo steps, and
// a fill that changed nothing is recorded and undone without effect.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "coloring/drawable_texture_container.h"
#include "paint_support.h"
#include "test_pictures.h"

namespace arbook {
namespace {

using testing_support::MakeContainer;
using testing_support::SamePixels;

// A 32 x 24 white picture with an outlined box; fills are made inside the box.
class HistoryTest : public ::testing::Test {
 protected:
  // The middle of the box interior, which spans columns 5 to 19 and rows 5 to 15.
  static constexpr int kSeedX = 12, kSeedY = 10;

  // Runs before each test, so a test starts with an unpainted container and an empty count. The
  // two loops draw the four sides of the box and share its corners.
  void SetUp() override {
    reference::Picture p = testpics::Solid(32, 24, reference::kWhite);
    for (int i = 4; i <= 20; ++i) {
      testpics::Set(p, i, 4, reference::kBlack);
      testpics::Set(p, i, 16, reference::kBlack);
    }
    for (int i = 4; i <= 16; ++i) {
      testpics::Set(p, 4, i, reference::kBlack);
      testpics::Set(p, 20, i, reference::kBlack);
    }
    c = MakeContainer(p);
  }

  // Returns a copy, so a saved state stays as it was while later fills, undos and redos change the
  // container.
  std::vector<Rgba32> Pixels() const { return {c->getPixels().begin(), c->getPixels().end()}; }
  // Gives neighbouring steps different colours, since a fill with the colour already present is
  // refused. Red is 25 for i = 1 and 225 for i = 11; from i = 13 on it would no longer fit in a
  // byte.
  static Rgba32 Shade(int i) { return Rgba32{static_cast<uint8_t>(20 * i + 5), 90, static_cast<uint8_t>(200 - i), 255}; }

  // The callback for a step that cannot be taken. It captures the fixture, so it must not outlive
  // the test.
  std::function<void()> Counter() { return [this] { ++unableCalls; }; }

  std::unique_ptr<DrawableTextureContainer> c;
  // Adds up over the whole test, so later checks compare totals and not single calls.
  int unableCalls = 0;
};

// The eleventh fill pushes out the record of the first. Ten undos therefore end at the picture
// after fill 1 and not at the white one, and an eleventh only runs the callback.
TEST_F(HistoryTest, ElevenFillsKeepTenAndTenUndosReachTheFirstFill) {
  std::vector<Rgba32> afterFirst;
  for (int i = 1; i <= 11; ++i) {
    ASSERT_TRUE(c->PaintBucketToolWithHistory(kSeedX, kSeedY, Shade(i)));
    if (i == 1) afterFirst = Pixels();
  }
  EXPECT_EQ(c->getHistory().size(), 10u);
  // The index is zero-based and points at the last stroke in effect, so ten records give 9.
  EXPECT_EQ(c->getCurrentIndexForHistory(), 9);

  for (int i = 0; i < 10; ++i) c->Undo(Counter());
  EXPECT_EQ(unableCalls, 0);
  EXPECT_TRUE(SamePixels(Pixels(), afterFirst, c->getWidth()));

  c->Undo(Counter());
  EXPECT_EQ(unableCalls, 1);
  EXPECT_TRUE(SamePixels(Pixels(), afterFirst, c->getWidth()));
}

// Keeps three states and walks them back and forth. The count must stay 0 until the redo past the
// newest state, which leaves the pixels alone.
TEST_F(HistoryTest, UndoAndRedoStepThroughTheStates) {
  const std::vector<Rgba32> before = Pixels();
  c->PaintBucketToolWithHistory(kSeedX, kSeedY, Shade(1));
  const std::vector<Rgba32> afterOne = Pixels();
  c->PaintBucketToolWithHistory(kSeedX, kSeedY, Shade(2));
  const std::vector<Rgba32> afterTwo = Pixels();

  c->Undo(Counter());
  EXPECT_TRUE(SamePixels(Pixels(), afterOne, c->getWidth()));
  c->Undo(Counter());
  EXPECT_TRUE(SamePixels(Pixels(), before, c->getWidth()));
  c->Redo(Counter());
  EXPECT_TRUE(SamePixels(Pixels(), afterOne, c->getWidth()));
  c->Redo(Counter());
  EXPECT_TRUE(SamePixels(Pixels(), afterTwo, c->getWidth()));
  EXPECT_EQ(unableCalls, 0);
  c->Redo(Counter());
  EXPECT_EQ(unableCalls, 1);
  EXPECT_TRUE(SamePixels(Pixels(), afterTwo, c->getWidth()));
}

// The undone stroke is still in the history when the new fill comes. A size of 1, not 2, shows
// that it was replaced and not merely skipped.
TEST_F(HistoryTest, NewFillAfterUndoLeavesNothingToRedo) {
  c->PaintBucketToolWithHistory(kSeedX, kSeedY, Shade(1));
  c->Undo(Counter());
  c->PaintBucketToolWithHistory(kSeedX, kSeedY, Shade(2));
  const std::vector<Rgba32> afterNew = Pixels();

  c->Redo(Counter());
  EXPECT_EQ(unableCalls, 1);
  EXPECT_EQ(c->getHistory().size(), 1u);
  EXPECT_TRUE(SamePixels(Pixels(), afterNew, c->getWidth()));
}

// (4, 8) is on the left side of the box, so the fill is refused, yet it takes a history slot.
// Undoing it moves the index from 1 to 0 and must not take the first fill away with it.
TEST_F(HistoryTest, FillOnAnOutlineIsRecordedAndItsUndoChangesNothing) {
  c->PaintBucketToolWithHistory(kSeedX, kSeedY, Shade(1));
  const std::vector<Rgba32> afterFill = Pixels();

  EXPECT_FALSE(c->PaintBucketToolWithHistory(4, 8, Shade(2)));
  EXPECT_EQ(c->getHistory().size(), 2u);
  EXPECT_EQ(c->getCurrentIndexForHistory(), 1);
  EXPECT_TRUE(SamePixels(Pixels(), afterFill, c->getWidth()));

  c->Undo(Counter());
  EXPECT_EQ(c->getCurrentIndexForHistory(), 0);
  EXPECT_TRUE(SamePixels(Pixels(), afterFill, c->getWidth()));
  EXPECT_EQ(unableCalls, 0);
}

// The undo comes first on purpose: with the index at -1 and one stroke left to redo, a wrongly
// recorded point would show by dropping that stroke. Column 32 is the first one past the right
// edge.
TEST_F(HistoryTest, PointOutsideThePictureRecordsNothing) {
  c->PaintBucketToolWithHistory(kSeedX, kSeedY, Shade(1));
  c->Undo(Counter());
  EXPECT_FALSE(c->PaintBucketToolWithHistory(c->getWidth(), 3, Shade(2)));
  EXPECT_FALSE(c->PaintBucketToolWithHistory(3, -1, Shade(2)));
  EXPECT_EQ(c->getHistory().size(), 1u);
  EXPECT_EQ(c->getCurrentIndexForHistory(), -1);
  // The stroke that could be redone is still there.
  c->Redo(Counter());
  EXPECT_EQ(unableCalls, 0);
  EXPECT_EQ(c->getPixels()[kSeedY * c->getWidth() + kSeedX], Shade(1));
}

}  // namespace
}  // namespace arbook
