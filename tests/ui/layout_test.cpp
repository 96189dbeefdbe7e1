#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "ui_support.h"

namespace arbook::testing {
namespace {

constexpr float kTol = 1e-3f;

void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTol);
  EXPECT_NEAR(actual.y, expected.y, kTol);
  EXPECT_NEAR(actual.width, expected.width, kTol);
  EXPECT_NEAR(actual.height, expected.height, kTol);
}

class GridLayoutTest : public EngineFixture {
 protected:
  // The grid covers x 100..500, y 200..500 (400 x 300); its top edge is y 500.
  Object* gridObj = AddBox("displayCell", 100, 200, 400, 300);
  GridLayout* grid = gridObj->AddComponent<GridLayout>();
  std::vector<Object*> cells;
  void AddCells(int n) {
    for (int i = 0; i < n; ++i) {
      // Anywhere: the grid moves and sizes them.
      Object* c = AddBox("cell" + std::to_string(i), 7, 9, 13, 17, gridObj);
      RectTransformOf(c)->pivot = {0.25f, 0.75f};
      cells.push_back(c);
    }
  }
};

TEST_F(GridLayoutTest, FixedColumnsFromTheUpperLeft) {
  grid->SetCellSize({100, 50});
  grid->SetSpacing({10, 20});
  grid->SetPadding({5, 0, 7, 0});
  grid->SetConstraint(GridConstraint::FixedColumnCount);
  grid->SetConstraintCount(3);
  AddCells(5);
  Step();
  // Cell i: column i % 3, row i / 3; left = 100 + 5 + 110 column; top = 500 - 7 - 70 row.
  struct Case {
    int index;
    Rect expected;
  };
  for (Case c : {Case{0, {105, 443, 100, 50}}, Case{2, {325, 443, 100, 50}}, Case{3, {105, 373, 100, 50}},
                 Case{4, {215, 373, 100, 50}}}) {
    SCOPED_TRACE(c.index);
    ExpectRect(RectTransformOf(cells[c.index])->ScreenRect(), c.expected);
  }
}

TEST_F(GridLayoutTest, FlexibleCountCentredBlock) {
  grid->SetCellSize({100, 100});
  grid->SetSpacing({10, 10});
  grid->SetChildAlignment(TextAnchor::MiddleCenter);
  AddCells(2);
  Step();
  // Three columns would fit (3 x 100 + 2 x 10 <= 400), two are used: a block of 210 x 100
  // centred in 400 x 300 starts 95 in and 100 down.
  ExpectRect(RectTransformOf(cells[0])->ScreenRect(), {195, 300, 100, 100});
  ExpectRect(RectTransformOf(cells[1])->ScreenRect(), {305, 300, 100, 100});
}

TEST_F(GridLayoutTest, LowerRightCornerAndVerticalAxis) {
  grid->SetCellSize({100, 100});
  grid->SetStartCorner(GridCorner::LowerRight);
  grid->SetStartAxis(GridAxis::Vertical);
  grid->SetConstraint(GridConstraint::FixedRowCount);
  grid->SetConstraintCount(2);
  AddCells(3);
  Step();
  // Columns of two from the lower right; the block is 2 x 2 cells at the upper left of the
  // grid: x 100..300, y 300..500. Cell 0 lower right, cell 1 upper right, cell 2 lower left.
  ExpectRect(RectTransformOf(cells[0])->ScreenRect(), {200, 300, 100, 100});
  ExpectRect(RectTransformOf(cells[1])->ScreenRect(), {200, 400, 100, 100});
  ExpectRect(RectTransformOf(cells[2])->ScreenRect(), {100, 300, 100, 100});
}

TEST_F(GridLayoutTest, InactiveChildrenTakeNoCell) {
  grid->SetCellSize({100, 100});
  AddCells(3);
  cells[0]->SetActive(false);
  Step();
  ExpectRect(RectTransformOf(cells[1])->ScreenRect(), {100, 400, 100, 100});
  ExpectRect(RectTransformOf(cells[2])->ScreenRect(), {200, 400, 100, 100});
  cells[0]->SetActive(true);
  Step();
  ExpectRect(RectTransformOf(cells[2])->ScreenRect(), {300, 400, 100, 100});
}

class ScrollRectTest : public EngineFixture {
 protected:
  // A 400 x 400 viewport at x 340..740, y 760..1160 holding a 1000-tall content pinned at its
  // top: 600 pixels of it are hidden.
  Object* view = AddBox("contCell", 340, 760, 400, 400);
  ScrollRect* scroll = view->AddComponent<ScrollRect>();
  Object* contentObj = AddRect("content", {0, 1}, {1, 1}, {0, -1000}, {0, 0}, view);
  RectTransform* content = RectTransformOf(contentObj);
  std::vector<Vector2> changes;
  ScrollRectTest() {
    view->AddComponent<Image>();
    content->pivot = {0.5f, 1};
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    scroll->onValueChanged.AddListener([this](Vector2 p) { changes.push_back(p); });
  }
  void Drag(Vector2 from, Vector2 to) {
    PointerDown(from);
    PointerMove({from.x, from.y + (to.y > from.y ? 20.0f : -20.0f)});
    PointerMove(to);
    PointerUp(to);
  }
};

TEST_F(ScrollRectTest, StartsAtTheTop) {
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, kTol);
}

TEST_F(ScrollRectTest, DraggingScrollsAndClampsAtBothEnds) {
  struct Case {
    float dragUp;
    float contentY;  // anchored position after the drag, 0..600
    float normalized;
  };
  const Case cases[] = {{300, 300, 0.5f}, {200, 500, 1.0f / 6}, {400, 600, 0}, {-900, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dragUp);
    Drag({540, 960}, {540, 960 + c.dragUp});
    EXPECT_NEAR(content->anchoredPosition().y, c.contentY, kTol);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.normalized, kTol);
  }
  EXPECT_FALSE(changes.empty());
  EXPECT_NEAR(changes.back().y, 1, kTol);
}

TEST_F(ScrollRectTest, DisabledAxisDoesNotMove) {
  Drag({540, 960}, {700, 1060});
  EXPECT_NEAR(content->anchoredPosition().x, 0, kTol);
  EXPECT_NEAR(content->anchoredPosition().y, 100, kTol);
}

TEST_F(ScrollRectTest, SettingTheNormalizedPosition) {
  scroll->SetVerticalNormalizedPosition(0.25f);
  // The content's bottom sits 0.25 of the hidden 600 below the viewport's bottom.
  EXPECT_NEAR(content->anchoredPosition().y, 450, kTol);
  scroll->SetVerticalNormalizedPosition(-3);
  EXPECT_NEAR(content->anchoredPosition().y, 600, kTol);
}

TEST_F(ScrollRectTest, LayoutPassPullsStrayContentBack) {
  content->SetAnchoredPosition({0, -100});  // a gap above the content
  Step();
  EXPECT_NEAR(content->anchoredPosition().y, 0, kTol);
  content->SetAnchoredPosition({0, 800});  // a gap below it
  Step();
  EXPECT_NEAR(content->anchoredPosition().y, 600, kTol);
}

TEST_F(ScrollRectTest, ShortContentStaysAtTheTop) {
  content->SetSizeWithCurrentAnchors(false, 250);
  Drag({540, 960}, {540, 1200});
  EXPECT_NEAR(content->anchoredPosition().y, 0, kTol);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, kTol);
  Drag({540, 960}, {540, 800});
  EXPECT_NEAR(content->anchoredPosition().y, 0, kTol);
}

TEST_F(ScrollRectTest, ButtonInsideTheListLosesItsClickToTheScroll) {
  EventLog log;
  Object* row = AddRect("row", {0, 1}, {1, 1}, {0, -100}, {0, 0}, contentObj);
  row->AddComponent<Image>();
  row->AddComponent<PointerRecorder>(&log);
  Drag({540, 1100}, {540, 1250});
  EXPECT_EQ(log.lines, (Lines{"row.down", "row.up"}));
  EXPECT_NEAR(content->anchoredPosition().y, 150, kTol);
}

}  // namespace
}  // namespace arbook::testing

namespace arbook::testing {
namespace {

TEST_F(ScrollRectTest, ContentScrolledOutOfTheViewportCannotBeHit) {
  // 600 pixels of content hang below the viewport; a cell there is drawn clipped away.
  Object* hidden = AddBox("hiddenCell", 0, 400, 400, 100, contentObj);
  hidden->AddComponent<Image>();
  Object* below = AddBox("belowView", 340, 560, 400, 150);
  below->AddComponent<Image>();
  below->SetSiblingIndex(0);  // drawn first, so only clipping lets it win
  Step();
  const Rect cell = RectTransformOf(hidden)->ScreenRect();
  ASSERT_LT(cell.yMax(), 760);  // really outside the viewport
  const Vector2 point = cell.center();
  EXPECT_EQ(events.Raycast(point), below);
  // Inside the viewport the content is hit as before.
  Object* shown = AddBox("shownCell", 0, 900, 400, 100, contentObj);
  shown->AddComponent<Image>();
  Step();
  EXPECT_EQ(events.Raycast(RectTransformOf(shown)->ScreenRect().center()), shown);
}

}  // namespace
}  // namespace arbook::testing
