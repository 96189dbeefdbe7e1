/*
 * Checks that handles turn null when their engine is destroyed, and that sibling order, path
 * lookup and reparenting stay consistent.
 */
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace arbook::test
