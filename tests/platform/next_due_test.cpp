// When the frame loop may sleep: what each kind of pending work tells Engine::NextDueIn, and
// that a request lasts until the next frame only.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/engine.h"

namespace arbook::test {
namespace {

class Host : public Component {};

class Mover : public Component {
 public:
  void OnFrame() override {
    if (moving) Engine::Current()->WantFrame();
  }
  bool moving = true;
};

class NextDueTest : public ::testing::Test {
 public:  // the case table's makers reach in
  NextDueTest() { engine.Step(0.01f); }  // the host's first frame starts it
  void Frame(float dt = 0.01f) { engine.Step(dt); }
  Engine engine;
  Object* obj = engine.CreateObject("host");
  Host* host = obj->AddComponent<Host>();
};

TEST_F(NextDueTest, NothingPendingIsNeverDue) {
  Frame();
  EXPECT_TRUE(std::isinf(engine.NextDueIn()));
}

TEST_F(NextDueTest, EachKindOfPendingWorkSaysWhenItIsDue) {
  struct Case {
    const char* what;
    std::function<void(NextDueTest&)> make;
    double due;
  };
  const Case cases[] = {
      {"delayed call", [](NextDueTest& t) { t.engine.Invoke({}, [] {}, 2.5f); }, 2.5},
      {"delayed call now", [](NextDueTest& t) { t.engine.Invoke({}, [] {}); }, 0},
      {"timed routine",
       [](NextDueTest& t) { t.host->StartRoutine([]() -> Routine { co_await Seconds(1.5f); }()); }, 1.5},
      {"next-frame routine",
       [](NextDueTest& t) { t.host->StartRoutine([]() -> Routine { co_await NextFrame(); }()); }, 0},
      {"end-of-frame routine",
       [](NextDueTest& t) { t.host->StartRoutine([]() -> Routine { co_await EndOfFrame(); }()); }, 0},
      {"a request", [](NextDueTest& t) { t.engine.WantFrame(); }, 0},
      {"a timed request", [](NextDueTest& t) { t.engine.WantFrameIn(0.75f); }, 0.75},
      {"a new component", [](NextDueTest& t) { t.obj->AddComponent<Host>(); }, 0},
      {"a destruction", [](NextDueTest& t) { t.engine.Destroy(t.engine.CreateObject("gone")); }, 0},
      {"a key", [](NextDueTest& t) { t.engine.input().PressKey(KeyCode::Tab); }, 0},
      {"a wheel turn", [](NextDueTest& t) { t.engine.input().Scroll({0, -1}); }, 0},
      {"a press", [](NextDueTest& t) { t.engine.input().SetPointer({5, 5}, true); }, 0},
      {"a release", [](NextDueTest& t) { t.engine.input().SetPointer({5, 5}, false); }, 0},
      {"a finger", [](NextDueTest& t) { t.engine.input().SetTouches({{1, 2}}); }, 0},
      {"a finger lifted", [](NextDueTest& t) { t.engine.input().SetTouches({}); }, 0},
      {"a scene load", [](NextDueTest& t) { t.engine.scenes().LoadScene("Untitled"); }, 0},
  };
  for (const Case& c : cases) {
    c.make(*this);
    EXPECT_NEAR(engine.NextDueIn(), c.due, 1e-6) << c.what;
    // What was due runs, and then nothing is left.
    for (int i = 0; i < 400 && !std::isinf(engine.NextDueIn()); ++i) Frame();
    EXPECT_TRUE(std::isinf(engine.NextDueIn())) << c.what;
  }
}

// A screen decides in its per-frame code from what the scene holds (the scan view turns the
// tracker on once the popup over it is gone): the frame after a destruction must run.
class PopupWatch : public Component {
 public:
  void OnFrame() override { popupSeenGone = !popup.get(); }
  Ref<Object> popup;
  bool popupSeenGone = false;
};

TEST_F(NextDueTest, TheFrameAfterADestructionRunsSoPerFrameCodeSeesWhatIsLeft) {
  Object* popup = engine.CreateObject("popup");
  auto* watch = obj->AddComponent<PopupWatch>();
  watch->popup = Ref<Object>(popup);
  Frame();
  Frame();
  ASSERT_TRUE(std::isinf(engine.NextDueIn()));
  engine.Destroy(popup);
  Frame();  // the popup leaves at the end of this frame, after the watch looked
  EXPECT_FALSE(watch->popupSeenGone);
  EXPECT_EQ(engine.NextDueIn(), 0) << "the frame that sees the popup gone is due at once";
  Frame();
  EXPECT_TRUE(watch->popupSeenGone);
  EXPECT_TRUE(std::isinf(engine.NextDueIn()));
}

TEST_F(NextDueTest, APointerHeldStillIsSettled) {
  engine.input().SetPointer({5, 5}, true);
  Frame();
  EXPECT_EQ(engine.NextDueIn(), 0);  // the press is seen in this frame only
  Frame();
  EXPECT_TRUE(std::isinf(engine.NextDueIn()));
  engine.input().SetPointer({6, 5}, true);
  EXPECT_EQ(engine.NextDueIn(), 0);
}

TEST_F(NextDueTest, TheNearestOfSeveralWinsAndTimePassingBringsItCloser) {
  engine.Invoke({}, [] {}, 3);
  engine.WantFrameIn(5);
  host->StartRoutine([]() -> Routine { co_await Seconds(2); }());
  EXPECT_NEAR(engine.NextDueIn(), 2, 1e-6);
  Frame(0.5f);
  // The request was for the frame just run; the others keep their times.
  EXPECT_NEAR(engine.NextDueIn(), 1.5, 1e-5);
}

TEST_F(NextDueTest, AMoverAsksEveryFrameItMovesAndStopsAskingWhenItStops) {
  Mover* mover = obj->AddComponent<Mover>();
  Frame();
  Frame();
  EXPECT_EQ(engine.NextDueIn(), 0);
  mover->moving = false;
  Frame();
  EXPECT_TRUE(std::isinf(engine.NextDueIn()));
}

}  // namespace
}  // namespace arbook::test
