#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

namespace arbook::test {
namespace {

TEST(HandleTest, ObjectHandlesGoNullWithTheEngine) {
  Ref<Object> ref;
  {
    Engine engine;
    ref = engine.CreateObject("a");
    EXPECT_TRUE(ref);
  }
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ref.expired());
}

TEST(HandleTest, SiblingOrderAndReparenting) {
  Engine engine;
  Object* p = engine.CreateObject("p");
  Object* a = engine.CreateObject("a", p);
  Object* b = engine.CreateObject("b", p);
  Object* c = engine.CreateObject("c", p);
  a->SetAsLastSibling();
  EXPECT_EQ(p->GetChild(0), b);
  EXPECT_EQ(p->GetChild(2), a);
  c->SetParent(a);
  EXPECT_EQ(p->childCount(), 2);
  EXPECT_EQ(p->Find("a/c"), c);
  // By now c sits under a and a under p, so this would make p its own ancestor.
  p->SetParent(c);  // a cycle is refused
  EXPECT_EQ(p->parent(), nullptr);
}

// Scene objects belong to the main thread: a worker that resolves, makes or drops a handle is
// stopped in a debug build, with a message that names the fault.
TEST(HandleDeathTest, AHandleUsedOffTheMainThreadStopsADebugBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "the check is compiled into debug builds only";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Engine engine;
  const Ref<Object> ref = engine.CreateObject("a");
  EXPECT_TRUE(HandleTable::OnMainThread());
  EXPECT_DEATH(std::thread([&] { (void)ref.get(); }).join(), "handle table used off the main thread");
  EXPECT_DEATH(std::thread([&] { engine.CreateObject("b"); }).join(), "handle table used off the main thread");
  // The main thread itself goes on as before.
  EXPECT_EQ(ref->name, "a");
#endif
}

}  // namespace
}  // namespace arbook::test
