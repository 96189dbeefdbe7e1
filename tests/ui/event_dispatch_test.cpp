/*
 * Simulated presses, moves and releases run through the UI event system, and the tests check which
 * object is hit and which events it hears, in what order. Boxes given a recorder append
 * "name.event" lines to one shared log. Tests compare that log whole, so an extra or misplaced
 * event fails just as a missing one does. Because lines pile up, a test that checks several
 * gestures separately clears the log between them.
 */
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "ui_support.h"

namespace arbook::testing {
namespace {

class EventDispatchTest : public EngineFixture {
 protected:
  // One log for all recorders, so the order of events across different objects can be checked too.
  EventLog log;
  // An image with a recorder, as a box in pixels under parent.
  Object* Target(const std::string& name, float x, float y, float w, float h, Object* parent = nullptr) {
    Object* o = AddBox(name, x, y, w, h, parent);
    // The image is what a raycast hits; the recorder alone would give the pointer nothing to land
    // on.
    o->AddComponent<Image>();
    o->AddComponent<PointerRecorder>(&log);
    return o;
  }
};

TEST_F(EventDispatchTest, LaterSiblingIsOnTop) {
  Target("a", 100, 100, 200, 200);
  Target("b", 200, 200, 200, 200);
  // Both boxes cover this point (a spans 100 to 300, b 200 to 400), so only their order decides.
  Tap({250, 250});
  EXPECT_EQ(log.lines, (Lines{"b.down", "b.up", "b.click"}));
  log.lines.clear();
  Tap({150, 150});
  EXPECT_EQ(log.lines, (Lines{"a.down", "a.up", "a.click"}));
}

// Front is made before back, so hierarchy order alone would put back on top; sorting order 5 has
// to override that.
TEST_F(EventDispatchTest, HigherSortingOrderCanvasIsOnTopWhateverItsPlace) {
  Canvas* front = MakeCanvas({1080, 1920}, "front");
  Canvas* back = MakeCanvas({1080, 1920}, "back");
  front->SetSortingOrder(5);
  Target("inFront", 0, 0, 300, 300, front->object());
  Target("behind", 0, 0, 300, 300, back->object());
  Target("inFirst", 0, 0, 300, 300);  // the fixture's canvas, order 0
  EXPECT_EQ(events.Raycast({10, 10})->name, "inFront");
  auto all = events.RaycastAll({10, 10});
  ASSERT_EQ(all.size(), 3u);
  // Equal orders keep hierarchy order: the later canvas draws over the earlier.
  EXPECT_EQ(all[1]->object()->name, "behind");
  EXPECT_EQ(all[2]->object()->name, "inFirst");
}

TEST_F(EventDispatchTest, PressBubblesToTheNearestHandler) {
  Object* outer = Target("outer", 0, 0, 500, 500);
  Object* inner = Target("inner", 0, 0, 400, 400, outer);
  Object* plain = AddBox("plain", 0, 0, 100, 100, inner);
  plain->AddComponent<Image>();  // hit, but no handler of its own
  EXPECT_EQ(events.Raycast({50, 50}), plain);
  // The raycast reports the graphic hit, while the press target is the closest ancestor that
  // handles presses. Outer handles them as well but must stay silent, since bubbling stops at
  // inner.
  EXPECT_EQ(events.PressTargetAt({50, 50}), inner);
  Tap({50, 50});
  EXPECT_EQ(log.lines, (Lines{"inner.down", "inner.up", "inner.click"}));
}

TEST_F(EventDispatchTest, ClickOnlyWhenReleasedOverThePressedObject) {
  struct Case {
    const char* what;
    Vector2 release;
    Lines expected;
  };
  // The second release lands on b, which spans 600 to 800. It logs nothing, because the release
  // goes to the object that was pressed.
  const Case cases[] = {
      {"same object", {150, 150}, {"a.down", "a.up", "a.click"}},
      {"other object", {650, 150}, {"a.down", "a.up"}},
      {"nothing", {1000, 1800}, {"a.down", "a.up"}},
  };
  Target("a", 100, 100, 200, 200);
  Target("b", 600, 100, 200, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.lines.clear();
    PointerDown({150, 150});
    PointerUp(c.release);
    EXPECT_EQ(log.lines, c.expected);
  }
}

TEST_F(EventDispatchTest, LeavingAndComingBackStillClicks) {
  Target("a", 100, 100, 200, 200);
  PointerDown({150, 150});
  // Well outside a, which ends at 300. Leaving neither cancels the press nor logs anything; where
  // the release lands decides the click.
  PointerMove({700, 700});
  PointerMove({160, 160});
  PointerUp();
  EXPECT_EQ(log.lines, (Lines{"a.down", "a.up", "a.click"}));
}

// Each blocker is added after "under" and covers it fully, so any one that still caught the press
// would keep it from "under".
TEST_F(EventDispatchTest, InactiveDisabledAndNonTargetGraphicsLetThePressThrough) {
  Target("under", 0, 0, 400, 400);
  Object* inactive = Target("inactive", 0, 0, 400, 400);
  inactive->SetActive(false);
  Object* disabled = Target("disabled", 0, 0, 400, 400);
  disabled->GetComponent<Image>()->SetEnabled(false);
  Object* passThrough = Target("passThrough", 0, 0, 400, 400);
  passThrough->GetComponent<Image>()->SetRaycastTarget(false);
  Object* dying = Target("dying", 0, 0, 400, 400);
  engine.Destroy(dying);  // gone at the end of this frame, invisible to the press at once
  Tap({100, 100});
  EXPECT_EQ(log.lines, (Lines{"under.down", "under.up", "under.click"}));
}

TEST_F(EventDispatchTest, GraphicOutsideACanvasIsNotHit) {
  Object* loose = engine.CreateObject("loose");
  auto* rt = loose->AddComponent<RectTransform>();
  rt->Place({0, 0}, {100, 100}, {200, 200});
  loose->AddComponent<Image>();
  EXPECT_EQ(events.Raycast({100, 100}), nullptr);
}

TEST_F(EventDispatchTest, NonInteractableButtonSwallowsThePress) {
  Target("under", 0, 0, 400, 400);
  Object* btnObj = AddBox("btn", 0, 0, 400, 400);
  btnObj->AddComponent<Image>();
  auto* btn = btnObj->AddComponent<Button>();
  int clicks = 0;
  btn->onClick.AddListener([&] { ++clicks; });
  btn->SetInteractable(false);
  Tap({100, 100});
  EXPECT_EQ(clicks, 0);
  // The disabled button gives no click, yet still blocks what lies beneath it.
  EXPECT_TRUE(log.lines.empty());
  btn->SetInteractable(true);
  Tap({100, 100});
  EXPECT_EQ(clicks, 1);
  // Unlike a disabled button, an inactive one no longer blocks, so this tap is the first to reach
  // "under".
  btnObj->SetActive(false);
  Tap({100, 100});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log.lines, (Lines{"under.down", "under.up", "under.click"}));
}

TEST_F(EventDispatchTest, DragStartsAfterTheThresholdAndAParentDragCancelsTheClick) {
  Object* list = AddBox("list", 0, 0, 600, 600);
  list->AddComponent<Image>();
  auto* drag = list->AddComponent<DragRecorder>(&log);
  Target("row", 0, 0, 600, 100, list);
  PointerDown({100, 50});
  PointerMove({100, 55});  // 5 pixels: not a drag yet
  EXPECT_EQ(log.lines, (Lines{"row.down"}));
  PointerMove({100, 75});
  // The row has no drag handler, so its parent takes the drag. The row then gets its up at once,
  // between begin and the first drag event, and no click.
  EXPECT_EQ(log.lines, (Lines{"row.down", "list.begin", "row.up", "list.drag"}));
  // The delta counts from the previous position (55 to 75), not from the press at 50, which would
  // give 25.
  EXPECT_EQ(drag->lastDelta, (Vector2{0, 20}));
  PointerMove({100, 75});  // no movement, no drag event
  // Back over the row, yet still no click: the drag has already ended its press.
  PointerUp({100, 50});
  EXPECT_EQ(log.lines, (Lines{"row.down", "list.begin", "row.up", "list.drag", "list.end"}));
}

TEST_F(EventDispatchTest, DraggingTheHandlerItselfKeepsTheClick) {
  Object* knob = Target("knob", 0, 0, 300, 300);
  knob->AddComponent<DragRecorder>(&log);
  PointerDown({50, 50});
  PointerMove({90, 50});
  PointerUp({100, 50});
  // Press and drag belong to the same object here, so the up waits for the real release and the
  // click comes before the drag's end.
  EXPECT_EQ(log.lines, (Lines{"knob.down", "knob.begin", "knob.drag", "knob.up", "knob.click", "knob.end"}));
}

TEST_F(EventDispatchTest, HandlerDestroyedBetweenPressAndReleaseHearsNothing) {
  Object* a = Target("a", 100, 100, 200, 200);
  PointerDown({150, 150});
  engine.Destroy(a);
  // Destruction completes at the end of the frame, so a frame must pass before the release.
  Step();
  PointerUp({150, 150});
  EXPECT_EQ(log.lines, (Lines{"a.down"}));
}

// A press whose object goes away while it is held ends at once: the object (or the one that took
// the drag) hears the cancel even though it is inactive now, and the later release clicks
// nothing, wherever it lands.
TEST_F(EventDispatchTest, APressWhoseObjectGoesInactiveIsCancelledWithoutAClick) {
  struct Case {
    const char* what;
    bool hideParent;  // the object's parent goes inactive, not the object itself
    bool drag;        // the pressed object is being dragged too
    Lines expected;
  };
  // A dragged object hears two cancels, the press's first and then the drag's.
  const Case cases[] = {
      {"the object", false, false, {"a.down", "a.cancel"}},
      {"its parent", true, false, {"a.down", "a.cancel"}},
      {"while dragged", false, true, {"a.down", "a.begin", "a.drag", "a.cancel", "a.endCancel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.lines.clear();
    Object* holder = AddBox("holder", 0, 0, 600, 600);
    Object* a = Target("a", 100, 100, 200, 200, holder);
    if (c.drag) a->AddComponent<DragRecorder>(&log);
    PointerDown({150, 150});
    if (c.drag) PointerMove({190, 150});
    (c.hideParent ? holder : a)->SetActive(false);
    // The pointer moves on after the hiding, but no further a.drag may appear.
    PointerMove({195, 150});
    EXPECT_EQ(log.lines, c.expected);
    EXPECT_EQ(events.pressedObject(), nullptr);
    EXPECT_FALSE(events.dragging());
    // Shown again under the finger, it gets neither a second pointer-up nor a click.
    (c.hideParent ? holder : a)->SetActive(true);
    PointerUp({150, 150});
    EXPECT_EQ(log.lines, c.expected);
    // Clears this case's boxes before the next case builds its own at the same place.
    engine.Destroy(holder);
    Step();
  }
}

TEST_F(EventDispatchTest, PointerOverUi) {
  Target("a", 100, 100, 200, 200);
  engine.input().SetPointer({150, 150}, false);
  Step();
  EXPECT_TRUE(events.IsPointerOverUi());
  // Outside a, the only box, so the answer must turn false after the next frame.
  engine.input().SetPointer({500, 500}, false);
  Step();
  EXPECT_FALSE(events.IsPointerOverUi());
}

}  // namespace
}  // namespace arbook::testing
