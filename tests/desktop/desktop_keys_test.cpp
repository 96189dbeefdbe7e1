// The desktop's wheel and Tab keys in the UI toolkit, as any host (the window, the driver)
// feeds them through the engine's input: the wheel scrolls the scroll view under the pointer
// within its ends, Tab and Shift-Tab walk a panel's input fields in reading order and wrap.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_rect.h"

namespace arbook::testing {
namespace {

class WheelTest : public EngineFixture {
 protected:
  // A 400 x 400 viewport at x 340..740, y 760..1160 over a 1000-tall content pinned at its top.
  Object* view = AddBox("view", 340, 760, 400, 400);
  ScrollRect* scroll = view->AddComponent<ScrollRect>();
  Object* contentObj = AddRect("content", {0, 1}, {1, 1}, {0, -1000}, {0, 0}, view);
  RectTransform* content = RectTransformOf(contentObj);
  WheelTest() {
    view->AddComponent<Image>();
    content->pivot = {0.5f, 1};
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    Step();
  }
  void Wheel(Vector2 at, float notches) {
    engine.input().SetPointer(at, false);
    engine.input().Scroll({0, notches});
    Step();
  }
};

TEST_F(WheelTest, TurnsScrollTheViewUnderThePointerWithinItsEnds) {
  struct Case {
    Vector2 at;
    float notches;
    float contentY;  // anchored position after the turn, 0 (top shown) .. 600 (bottom shown)
  };
  const Case cases[] = {
      {{540, 960}, -1, ScrollRect::kWheelStep},      // towards the user: what lies below
      {{540, 960}, -2, 3 * ScrollRect::kWheelStep},  // turns add up
      {{540, 960}, -10, 600},                        // never past the bottom
      {{100, 100}, 3, 600},                          // not over the view: nothing
      {{540, 960}, 2, 600 - 2 * ScrollRect::kWheelStep},
      {{540, 960}, 20, 0},                           // never past the top
  };
  for (const Case& c : cases) {
    Wheel(c.at, c.notches);
    EXPECT_NEAR(content->anchoredPosition().y, c.contentY, 0.5f) << c.notches << " at " << c.at.x;
  }
}

TEST_F(WheelTest, TheFrameLoopWakesForATurn) {
  Step(3);
  ASSERT_GT(engine.NextDueIn(), 1);
  engine.input().Scroll({0, -1});
  EXPECT_EQ(engine.NextDueIn(), 0);
}

class TabTest : public EngineFixture {
 protected:
  // Two panels: a login panel of two fields (ID above the password) and a side panel with one.
  Object* login = AddBox("login", 0, 0, 700, 1920);
  Object* side = AddBox("side", 700, 0, 380, 1920);
  InputField* id = Field("id", 100, 1200, login);
  InputField* password = Field("password", 100, 1000, login);
  InputField* note = Field("note", 750, 1500, side);

  InputField* Field(const std::string& name, float x, float y, Object* panel) {
    Object* obj = AddBox(name, x, y, 400, 100, panel);
    obj->AddComponent<Image>();
    return obj->AddComponent<InputField>();
  }
  InputField* Selected() { return dynamic_cast<InputField*>(events.selected()); }
  void Key(KeyCode key) {
    engine.input().PressKey(key);
    Step();
  }
};

TEST_F(TabTest, TabAndShiftTabWalkThePanelsFieldsInReadingOrder) {
  // Added password first: the order is the screen's, not the hierarchy's.
  Tap({300, 1250});
  ASSERT_EQ(Selected(), id);
  struct Case {
    KeyCode key;
    InputField* then;
  };
  const Case cases[] = {{KeyCode::Tab, password}, {KeyCode::Tab, id},  // wraps, stays in its panel
                        {KeyCode::BackTab, password}, {KeyCode::BackTab, id}};
  for (const Case& c : cases) {
    Key(c.key);
    EXPECT_EQ(Selected(), c.then);
    EXPECT_TRUE(c.then->isFocused());
  }
}

TEST_F(TabTest, WithNothingSelectedTabTakesTheFirstFieldOnTheScreen) {
  Step();
  ASSERT_EQ(Selected(), nullptr);
  Key(KeyCode::Tab);
  EXPECT_EQ(Selected(), note);  // the highest on the screen
}

TEST_F(TabTest, FieldsThatCannotBeTypedIntoAreSkipped) {
  Tap({300, 1250});
  password->object()->SetActive(false);
  Object* third = AddBox("third", 100, 800, 400, 100, login);
  third->AddComponent<Image>();
  auto* locked = third->AddComponent<InputField>();
  locked->SetInteractable(false);
  Object* fourth = AddBox("fourth", 100, 600, 400, 100, login);
  fourth->AddComponent<Image>();
  auto* last = fourth->AddComponent<InputField>();
  Step();
  Key(KeyCode::Tab);
  EXPECT_EQ(Selected(), last);
}

}  // namespace
}  // namespace arbook::testing
