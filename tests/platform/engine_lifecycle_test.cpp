/*
 * Checks the order in which the engine runs component callbacks and when creation, activation and
 * destruction take effect. Tests build small object trees, attach Recorder components that write
 * lines such as "a.frame" into one shared Log, step the engine by hand and compare the lines. Many
 * clear the log just before the frame of interest, so that earlier lines do not mix in. Since
 * destruction is deferred to the end of a frame, objects that may be gone are checked through Ref
 * handles.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/templates.h"
#include "recorder.h"

namespace arbook::test {
namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  Log log;  // outlives the engine, whose shutdown still logs
  Engine engine;
  // The step is fixed at 1/60 s, and the delay tests count on it when they turn seconds into
  // frames.
  void Frame() { engine.Step(1.0f / 60); }
};

TEST_F(LifecycleTest, FrameRunsPhasesInOrder) {
  Object* obj = engine.CreateObject("a");
  auto* rec = obj->AddComponent<Recorder>(&log, "a");
  // The log is passed as an argument, not captured: the lambda is a temporary that is gone before
  // the routine resumes, while parameters are copied into the coroutine's own frame.
  rec->StartRoutine([](Log* l) -> Routine {
    co_await NextFrame();
    l->Add("routine.next");
    co_await EndOfFrame();
    l->Add("routine.end");
  }(&log));
  rec->Invoke([&] { log.Add("delayed"); });
  log.Clear();
  Frame();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"a.first", "a.frame", "delayed", "routine.next", "a.late",
                                                 "routine.end"}));
}

TEST_F(LifecycleTest, CreationRunsBeforeTheCallerSetsFields) {
  engine.templates().Register("T", [this] {
    auto root = std::make_unique<Object>("T");
    // This field is set while the tree is still being built, before the engine runs its creation
    // callbacks, so fieldAtCreate can already see it.
    root->AddComponent<Recorder>(&log, "root")->field = "from template";
    Object* child = Object::Create("child", root.get());
    child->AddComponent<Recorder>(&log, "child");
    return root;
  });
  Object* parent = engine.CreateObject("parent");
  Object* made = engine.Instantiate("T", parent);
  ASSERT_NE(made, nullptr);
  // The template's own wiring is there at creation, the caller's is not yet.
  auto* rec = made->GetComponent<Recorder>();
  EXPECT_EQ(rec->fieldAtCreate, "from template");
  rec->field = "from caller";
  EXPECT_EQ(log.lines, (std::vector<std::string>{"root.create", "child.create"}));
  log.Clear();
  Frame();
  // Each phase passes over the whole tree, parent before child, before the next phase begins.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"root.first", "child.first", "root.frame", "child.frame",
                                                 "root.late", "child.late"}));
}

TEST_F(LifecycleTest, FirstFrameComesBeforeFirstUpdateAndObjectsMadeMidFrameWait) {
  Object* a = engine.CreateObject("a");
  auto* rec = a->AddComponent<Recorder>(&log, "a");
  Frame();
  rec->onFrame = [&] {
    // The first frame ran before this callback was set, so the count is 2 in the next one. The
    // check keeps later frames from creating more objects named b.
    if (engine.frameCount() == 2) engine.CreateObject("b")->AddComponent<Recorder>(&log, "b");
  };
  log.Clear();
  Frame();
  // Creation runs at once, inside the callback of a, but the first, frame and late phases of b
  // wait for the next frame.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"a.frame", "b.create", "a.late"}));
  log.Clear();
  Frame();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"b.first", "a.frame", "b.frame", "a.late", "b.late"}));
}

// A component created with its tree sees the whole tree active already.
class SeesChildren : public Component {
 public:
  bool childActiveAtCreate = false;

 protected:
  // Needs at least one child, which the template adds before the tree is instantiated.
  void OnCreate() override { childActiveAtCreate = object()->GetChild(0)->activeInHierarchy(); }
};

TEST_F(LifecycleTest, CreationSeesTheWholeNewTreeActive) {
  engine.templates().Register("Tree", [] {
    auto root = std::make_unique<Object>("Tree");
    root->AddComponent<SeesChildren>();
    Object::Create("child", root.get());
    return root;
  });
  Object* made = engine.Instantiate("Tree", nullptr);
  EXPECT_TRUE(made->GetComponent<SeesChildren>()->childActiveAtCreate);
}

TEST_F(LifecycleTest, InactiveObjectCreatesOnFirstActivation) {
  Object* parent = engine.CreateObject("p");
  parent->SetActive(false);
  // The child itself is active; the inactive parent alone holds back its creation callback.
  Object* child = engine.CreateObject("c", parent);
  child->AddComponent<Recorder>(&log, "c");
  Frame();
  EXPECT_TRUE(log.lines.empty());
  parent->SetActive(true);
  // The creation line is there before any frame, so it runs inside SetActive.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"c.create"}));
  Frame();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"c.create", "c.first", "c.frame", "c.late"}));
  parent->SetActive(false);
  parent->SetActive(true);  // creation happens once
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "c.create"), 1);
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrame) {
  Object* parent = engine.CreateObject("parent");
  Object* child = engine.CreateObject("child", parent);
  Object* grandchild = engine.CreateObject("grandchild", child);
  child->AddComponent<Recorder>(&log, "child");
  grandchild->AddComponent<Recorder>(&log, "grandchild");
  Object* other = engine.CreateObject("other");
  // The raw pointers dangle once the frame ends, so the later checks on the destroyed objects go
  // through these handles.
  Ref<Object> childRef(child), grandRef(grandchild);
  Ref<Recorder> recRef(child->GetComponent<Recorder>());
  int countDuringFrame = -1;
  auto* watcher = other->AddComponent<Recorder>(&log, "other");
  Frame();
  watcher->onFrame = [&] {
    engine.Destroy(child);
    countDuringFrame = parent->childCount();
  };
  log.Clear();
  Frame();
  // During the callback the child was still attached; the count drops to 0 only when the frame is
  // over.
  EXPECT_EQ(countDuringFrame, 1);
  EXPECT_EQ(parent->childCount(), 0);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(grandRef);
  EXPECT_FALSE(recRef);
  EXPECT_TRUE(childRef.expired());
  // Children before parents, and nothing of the destroyed subtree ran after the request.
  auto destroyAt = std::find(log.lines.begin(), log.lines.end(), "grandchild.destroy");
  ASSERT_NE(destroyAt, log.lines.end());
  EXPECT_EQ(*(destroyAt + 1), "child.destroy");
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "child.late"), 0);
}

TEST_F(LifecycleTest, HandleToDestroyedComponentIsNullNotDangling) {
  Object* a = engine.CreateObject("a");
  Ref<Recorder> r(a->AddComponent<Recorder>(&log, "a"));
  Ref<Recorder> never;
  engine.Destroy(a);
  Frame();
  EXPECT_EQ(r.get(), nullptr);
  EXPECT_TRUE(r.expired());
  // Expired means that the handle once had a target that is now gone. A handle that was never set
  // is null without being expired.
  EXPECT_FALSE(never.expired());
  EXPECT_FALSE(never.isSet());
  // A fresh object may take the same slot; the old handle must not see it.
  Object* b = engine.CreateObject("b");
  b->AddComponent<Recorder>(&log, "b");
  EXPECT_EQ(r.get(), nullptr);
}

TEST_F(LifecycleTest, DelayedCallsRunNextFrameAndAreDroppedForDeadTargets) {
  Object* a = engine.CreateObject("a");
  auto* rec = a->AddComponent<Recorder>(&log, "a");
  int ran = 0, ranLate = 0;
  rec->Invoke([&] { ++ran; });
  rec->Invoke([&] { ++ranLate; }, 0.05f);
  EXPECT_EQ(ran, 0);
  Frame();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(ranLate, 0);
  Frame();
  EXPECT_EQ(ranLate, 0);
  Frame();  // 3/60 s reaches 0.05 s in the third frame
  EXPECT_EQ(ranLate, 1);

  rec->Invoke([&] { ++ran; }, 0.1f);
  engine.Destroy(a);
  // Ten frames are about 0.167 s, past the 0.1 s delay, so a call that outlived its owner would
  // have raised ran to 2.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(ran, 1);
}

TEST_F(LifecycleTest, LookupsFindActiveComponentsAndNamedObjects) {
  Object* a = engine.CreateObject("a");
  Object* hidden = engine.CreateObject("hidden", a);
  hidden->AddComponent<Recorder>(&log, "h");
  hidden->SetActive(false);
  EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(engine.FindObjectOfType<Recorder>(true), nullptr);
  EXPECT_EQ(engine.FindObject("hidden"), nullptr);
  EXPECT_EQ(engine.FindObject("hidden", true), hidden);
  Object* b = engine.CreateObject("b", a);
  b->AddComponent<Recorder>(&log, "b");
  // The hidden recorder was added earlier, but by default the search skips inactive objects.
  EXPECT_EQ(engine.FindObjectOfType<Recorder>(), b->GetComponent<Recorder>());
  EXPECT_EQ(a->GetComponentsInChildren<Recorder>().size(), 1u);
  EXPECT_EQ(a->GetComponentsInChildren<Recorder>(true).size(), 2u);
}

TEST_F(LifecycleTest, ExceptionInACallbackEndsOnlyThatCallback) {
  Object* a = engine.CreateObject("a");
  auto* rec = a->AddComponent<Recorder>(&log, "a");
  Frame();
  rec->onFrame = [] { throw std::runtime_error("boom"); };
  log.Clear();
  EXPECT_NO_THROW(Frame());
  // The late phase still runs for the component that threw, and the exception does not leave Step.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"a.frame", "a.late"}));
}

}  // namespace
}  // namespace arbook::test
