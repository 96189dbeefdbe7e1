#include <gtest/gtest.h>

#include "common/engine_fixture.h"

namespace arbook::testing {
namespace {

constexpr float kTol = 1e-3f;

void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, kTol);
  EXPECT_NEAR(actual.y, expected.y, kTol);
}

void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTol);
  EXPECT_NEAR(actual.y, expected.y, kTol);
  EXPECT_NEAR(actual.width, expected.width, kTol);
  EXPECT_NEAR(actual.height, expected.height, kTol);
}

using RectTransformTest = EngineFixture;

TEST_F(RectTransformTest, CanvasRectangleIsTheScreen) {
  RectTransform* rt = RectTransformOf(canvasObject());
  ExpectRect(rt->ScreenRect(), {0, 0, 1080, 1920});
  canvas->SetScreenSize({720, 1280});
  Object* fill = AddFill("fill");
  ExpectRect(RectTransformOf(fill)->ScreenRect(), {0, 0, 720, 1280});
}

TEST_F(RectTransformTest, StretchedAnchorsWithOffsets) {
  // x: 0.1*1080 + 10 = 118 .. 0.9*1080 - 30 = 942; y: 0.2*1920 + 20 = 404 .. 0.5*1920 - 40 = 920.
  Object* obj = AddRect("panel", {0.1f, 0.2f}, {0.9f, 0.5f}, {10, 20}, {-30, -40});
  RectTransform* rt = RectTransformOf(obj);
  ExpectRect(rt->rect(), {-412, -258, 824, 516});
  auto c = rt->GetWorldCorners();
  ExpectNear({c[0].x, c[0].y}, {118, 404});
  ExpectNear({c[1].x, c[1].y}, {118, 920});
  ExpectNear({c[2].x, c[2].y}, {942, 920});
  ExpectNear({c[3].x, c[3].y}, {942, 404});
  // The size the anchors do not give: 824 - 0.8*1080 = -40, 516 - 0.3*1920 = -60.
  ExpectNear(rt->sizeDelta(), {-40, -60});
  rt->SetSizeWithCurrentAnchors(false, 600);
  ExpectRect(rt->ScreenRect(), {118, 404 - 42, 824, 600});
}

TEST_F(RectTransformTest, TopLeftPivot) {
  Object* obj = engine.CreateObject("box", canvasObject());
  auto* rt = obj->AddComponent<RectTransform>();
  rt->pivot = {0, 1};
  rt->Place({0.5f, 0.5f}, {100, -50}, {200, 100});
  // The pivot (top-left corner) sits 100 right of and 50 below the screen centre (540, 960).
  ExpectRect(rt->ScreenRect(), {640, 810, 200, 100});
  ExpectRect(rt->rect(), {0, -100, 200, 100});
  ExpectNear(rt->anchoredPosition(), {100, -50});
  Vector3 pivot = obj->transform().position();
  ExpectNear({pivot.x, pivot.y}, {640, 910});
  ExpectNear(rt->ScreenToLocalPoint({700, 900}), {60, -10});
}

TEST_F(RectTransformTest, NestedScalesMultiply) {
  Object* outer = AddRect("outer", {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, -200}, {200, 200});
  outer->transform().SetLocalScale({2, 2, 1});
  Object* inner = AddRect("inner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -50}, {100, 50}, outer);
  inner->transform().SetLocalScale({0.5f, 0.5f, 1});
  // The inner pivot lies 50 right of the outer pivot in outer units, 100 pixels on screen; its
  // own size shows at 2 x 0.5 = 1.
  ExpectRect(RectTransformOf(inner)->ScreenRect(), {590, 910, 100, 100});
  ExpectRect(RectTransformOf(outer)->ScreenRect(), {140, 560, 800, 800});
  ExpectNear(RectTransformOf(inner)->ScreenToLocalPoint({600, 1000}), {-40, 40});
}

TEST_F(RectTransformTest, RotationAboutThePivot) {
  Object* obj = AddRect("bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50});
  obj->transform().SetLocalEulerAngles({0, 0, 90});
  RectTransform* rt = RectTransformOf(obj);
  // A quarter turn anticlockwise: local (x, y) lands at centre + (-y, x).
  auto c = rt->GetWorldCorners();
  ExpectNear({c[0].x, c[0].y}, {590, 860});
  ExpectNear({c[1].x, c[1].y}, {490, 860});
  ExpectNear({c[2].x, c[2].y}, {490, 1060});
  ExpectNear({c[3].x, c[3].y}, {590, 1060});
  ExpectRect(rt->ScreenRect(), {490, 860, 100, 200});
  // 90 pixels above the centre is inside the turned bar, 60 to the right is not.
  EXPECT_TRUE(rt->ContainsScreenPoint({540, 1050}));
  EXPECT_FALSE(rt->ContainsScreenPoint({600, 960}));
}

TEST_F(RectTransformTest, ScreenToLocalAndBack) {
  Object* parent = AddRect("parent", {0, 0}, {0, 0}, {100, 200}, {500, 600});
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  parent->transform().SetLocalScale({2, 2, 1});
  Object* child = AddRect("child", {1, 1}, {1, 1}, {-50, -50}, {0, 0}, parent);
  RectTransform* rt = RectTransformOf(child);
  struct Case {
    Vector2 local;
  };
  for (Case k : {Case{{0, 0}}, Case{{10, 0}}, Case{{0, 10}}, Case{{-25, 13}}}) {
    Vector2 screen = rt->LocalToScreenPoint(k.local);
    ExpectNear(rt->ScreenToLocalPoint(screen), k.local);
  }
  // Parent pivot (300, 400); the child's pivot is (175, 175) from it in parent units, which the
  // quarter turn and the scale of 2 carry to (300 - 350, 400 + 350).
  ExpectNear(rt->LocalToScreenPoint({0, 0}), {-50, 750});
  // One unit along the child's x is two pixels up the screen.
  ExpectNear(rt->LocalToScreenPoint({1, 0}), {-50, 752});
}

TEST_F(RectTransformTest, LocalPositionOfAUiObjectIsItsPivot) {
  Object* obj = AddRect("slot", {0, 0}, {0, 0}, {100, 200}, {140, 240});
  Vector3 p = obj->transform().localPosition();
  // Measured from the canvas pivot, the screen centre.
  EXPECT_NEAR(p.x, 120 - 540, kTol);
  EXPECT_NEAR(p.y, 220 - 960, kTol);
  obj->transform().SetLocalPosition({p.x - 10, p.y - 10, 0});
  ExpectRect(RectTransformOf(obj)->ScreenRect(), {90, 190, 40, 40});
  obj->transform().SetPosition({500, 500, 0});
  ExpectRect(RectTransformOf(obj)->ScreenRect(), {480, 480, 40, 40});
}

}  // namespace
}  // namespace arbook::testing
