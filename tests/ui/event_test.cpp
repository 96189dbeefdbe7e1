/*
 * Checks how listeners are called when the list, the event or the button changes under them, and
 * then the same through a real button. The first tests use Event alone: order, adding and removing
 * during Invoke, a listener that throws and one that deletes the event. The button tests fire
 * onClick by tapping a box on the canvas, so the press goes through the event system as well. The
 * last one clones a button and shows that appearance is copied while listeners are not.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/engine_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/event.h"
#include "platform/ui/image.h"
#include "platform/ui/shadow.h"
#include "platform/ui/text.h"
#include "ui_support.h"

namespace arbook::testing {
namespace {

TEST(EventTest, ListenersRunInOrderWithTheArguments) {
  Event<int, const std::string&> ev;
  Lines seen;
  ev.AddListener([&](int n, const std::string& s) { seen.push_back("first " + std::to_string(n) + s); });
  ev.AddListener([&](int n, const std::string& s) { seen.push_back("second " + std::to_string(n) + s); });
  ev.Invoke(7, "x");
  EXPECT_EQ(seen, (Lines{"first 7x", "second 7x"}));
}

TEST(EventTest, ListenerAddedDuringInvokeRunsNextTime) {
  Event<> ev;
  int late = 0;
  // Each run of the outer listener adds one more inner one. The first Invoke runs none of them;
  // the second runs the one added before and adds another, which gives 1 and not 2.
  ev.AddListener([&] { ev.AddListener([&] { ++late; }); });
  ev.Invoke();
  EXPECT_EQ(late, 0);
  ev.Invoke();
  EXPECT_EQ(late, 1);
}

TEST(EventTest, RemovedDuringInvokeDoesNotRunAnyMore) {
  Event<> ev;
  Lines seen;
  // Declared ahead of the listener that captures it by reference; the real id is filled in below,
  // before the first Invoke.
  ListenerId second = 0;
  ev.AddListener([&] {
    seen.push_back("first");
    // On the second Invoke this id has already been removed, and removing it again changes
    // nothing.
    ev.RemoveListener(second);
  });
  second = ev.AddListener([&] { seen.push_back("second"); });
  ev.AddListener([&] { seen.push_back("third"); });
  ev.Invoke();
  ev.Invoke();
  EXPECT_EQ(seen, (Lines{"first", "third", "first", "third"}));
  // This runs after "first" and "third", which were added earlier, so both are still seen. It then
  // clears the list, itself included, and "never" is skipped although it was registered when
  // Invoke began.
  ev.AddListener([&] { ev.RemoveAllListeners(); });
  ev.AddListener([&] { seen.push_back("never"); });
  seen.clear();
  ev.Invoke();
  EXPECT_EQ(seen, (Lines{"first", "third"}));
  EXPECT_EQ(ev.listenerCount(), 0);
}

TEST(EventTest, ThrowingListenerDoesNotStopTheOthers) {
  Event<> ev;
  int after = 0;
  // Invoke has to catch this itself: the test has no try block, so an exception that got out would
  // fail it.
  ev.AddListener([] { throw std::runtime_error("boom"); });
  ev.AddListener([&] { ++after; });
  ev.Invoke();
  EXPECT_EQ(after, 1);
}

TEST(EventTest, ListenerMayDeleteTheEvent) {
  auto ev = std::make_unique<Event<>>();
  int ran = 0;
  // Resetting the pointer destroys the Event while its Invoke is still running. The second
  // listener must run all the same, so Invoke can't rely on the event's members for the rest of
  // the round. RemoveAllListeners differs: it stops those still waiting.
  ev->AddListener([&] {
    ++ran;
    ev.reset();
  });
  ev->AddListener([&] { ++ran; });
  ev->Invoke();
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(ev, nullptr);
}

using ButtonTest = EngineFixture;

TEST_F(ButtonTest, ClickRunsListenersUntilRemoved) {
  Object* obj = AddBox("btn_Ok", 100, 100, 200, 100);
  obj->AddComponent<Image>();
  auto* btn = obj->AddComponent<Button>();
  Lines seen;
  btn->onClick.AddListener([&] { seen.push_back("a"); });
  btn->onClick.AddListener([&] { seen.push_back("b"); });
  Tap(obj);
  EXPECT_EQ(seen, (Lines{"a", "b"}));
  btn->onClick.RemoveAllListeners();
  Tap(obj);
  EXPECT_EQ(seen, (Lines{"a", "b"}));
  btn->onClick.AddListener([&] { seen.push_back("c"); });
  Tap(obj);
  EXPECT_EQ(seen, (Lines{"a", "b", "c"}));
}

TEST_F(ButtonTest, ListenerThatDestroysTheButtonIsSafe) {
  Object* obj = AddBox("btn_Close", 100, 100, 200, 100);
  obj->AddComponent<Image>();
  auto* btn = obj->AddComponent<Button>();
  Ref<Object> ref(obj);
  int after = 0;
  // Destroy only marks the object until the frame ends, so the second listener still runs. By the
  // time Tap returns the frame is over, and ref is empty.
  btn->onClick.AddListener([&] { engine.Destroy(obj); });
  btn->onClick.AddListener([&] { ++after; });
  Tap(obj);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(ref);
  Tap({200, 150});  // nothing left there
  EXPECT_EQ(after, 1);
}

TEST_F(ButtonTest, CloneCopiesThePlainPiecesWithoutListeners) {
  Object* src = AddBox("cover", 10, 20, 200, 300);
  auto* img = src->AddComponent<Image>();
  auto tex = Texture2D::Create(4, 2);
  tex->name = "BK02";
  img->SetSprite(Sprite::Create(tex));
  img->SetColor(Color{1, 0, 0, 1});
  auto* btn = src->AddComponent<Button>();
  int clicks = 0;
  btn->onClick.AddListener([&] { ++clicks; });
  auto* shadow = src->AddComponent<Shadow>();
  shadow->SetEffectDistance({5, -5});
  Object* label = AddFill("txtCont", src);
  auto* text = label->AddComponent<Text>();
  text->SetText("two");
  text->SetFontSize(33);

  Object* copy = engine.Clone(*src, canvasObject());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "cover");
  // The copy hangs under the same canvas with the same layout values, so it covers exactly the
  // same pixels as the original.
  EXPECT_EQ(RectTransformOf(copy)->ScreenRect(), RectTransformOf(src)->ScreenRect());
  auto* cimg = copy->GetComponent<Image>();
  ASSERT_NE(cimg, nullptr);
  EXPECT_EQ(cimg->pictureName(), "BK02");
  EXPECT_EQ(cimg->color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(copy->GetComponent<Shadow>()->effectDistance(), (Vector2{5, -5}));
  Object* clabel = copy->Find("txtCont");
  ASSERT_NE(clabel, nullptr);
  EXPECT_EQ(clabel->GetComponent<Text>()->text(), "two");
  EXPECT_EQ(clabel->GetComponent<Text>()->fontSize(), 33);
  auto* cbtn = copy->GetComponent<Button>();
  ASSERT_NE(cbtn, nullptr);
  // The original has one listener, so 0 shows that Clone leaves callbacks behind; whoever clones a
  // button must add its own.
  EXPECT_EQ(cbtn->onClick.listenerCount(), 0);
  // No target graphic was set by hand on the original, and the copy must end up with its own
  // image, not the original's.
  EXPECT_EQ(cbtn->targetGraphic(), cimg);
  // The copy lies on top of the original and takes the tap; the original hears nothing.
  Tap(copy);
  EXPECT_EQ(clicks, 0);
  // Adds 10 where the original's listener adds 1, so a total of exactly 10 shows that only the
  // copy's listener ran, and only once.
  cbtn->onClick.AddListener([&] { clicks += 10; });
  Tap(copy);
  EXPECT_EQ(clicks, 10);
}

}  // namespace
}  // namespace arbook::testing
