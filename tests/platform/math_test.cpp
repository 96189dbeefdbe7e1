// Quaternions, matrices and transforms: the conversions the 3D scene and the character stage
// stand on, checked against hand-computed values.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace arbook {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Same rotation (q and -q are one rotation).
void ExpectSameRotation(Quaternion a, Quaternion b, float eps = 1e-3f) {
  EXPECT_NEAR(std::fabs(Quaternion::Dot(a.Normalized(), b.Normalized())), 1.0f, eps)
      << a.x << " " << a.y << " " << a.z << " " << a.w << " vs " << b.x << " " << b.y << " " << b.z << " " << b.w;
}

struct TurnCase {
  Vector3 euler;
  Vector3 in;
  Vector3 out;
};

TEST(QuaternionTest, EulerTurnsLikeASceneEditor) {
  // Positive y takes forward to right; positive x takes up to forward; positive z takes right
  // to up; the order is z, then x, then y.
  const TurnCase cases[] = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   {{0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
      {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},   {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},  {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
      {{-45, 0, 0}, {0, 0, 1}, {0, 0.70711f, 0.70711f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
  }
}

TEST(QuaternionTest, EulerAnglesRoundTripAndAngleAxis) {
  const Vector3 angles[] = {{10, 20, 30}, {0, 270, 0}, {80, 0, 350}, {45, 135, 5}};
  for (Vector3 e : angles) {
    SCOPED_TRACE(::testing::Message() << e.x << "," << e.y << "," << e.z);
    ExpectSameRotation(Quaternion::Euler(Quaternion::Euler(e).eulerAngles()), Quaternion::Euler(e));
  }
  float deg;
  Vector3 axis;
  Quaternion::AngleAxis(-90, {0, 2, 0}).ToAngleAxis(deg, axis);
  EXPECT_NEAR(deg, 90, 1e-3f);
  ExpectNear(axis, {0, -1, 0});
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 30, 0), Quaternion::Euler(0, 100, 0)), 70, 1e-2f);
  ExpectSameRotation(Quaternion::AngleAxis(45, {1, 0, 0}), Quaternion::Euler(45, 0, 0));
}

TEST(QuaternionTest, NormalisedLerpGoesTheShortWayAndClamps) {
  Quaternion a = Quaternion::Euler(0, 0, 0);
  Quaternion b = Quaternion::Euler(0, 90, 0);
  ExpectSameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
  // The same end rotation written as its negative: still the 45 degree half way.
  Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  ExpectSameRotation(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0));
  ExpectSameRotation(Quaternion::Lerp(a, b, 2.0f), b);
  ExpectSameRotation(Quaternion::Lerp(a, b, -1.0f), a);
  Quaternion mid = Quaternion::Lerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f);
  ExpectSameRotation(mid, Quaternion::identity());
  EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-5f);
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0));
}

TEST(MathTest, SignedAngleAndLerpClamp) {
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle({-1, 0}, {0, 1}), -90, 1e-4f);
  EXPECT_NEAR(std::fabs(Vector2::SignedAngle({0, -1}, {0, 1})), 180, 1e-4f);
  ExpectNear(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 1.5f), {2, 4, 6});
  ExpectNear(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 1.5f), {3, 6, 9});
}

TEST(MatrixTest, InverseAndDecompose) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 50, -20), {2, 3, 0.5f});
  Matrix4x4 id = m * m.Inverse();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], i % 5 == 0 ? 1 : 0, 1e-5f) << i;
  Vector3 t, s;
  Quaternion r;
  m.Decompose(t, r, s);
  ExpectNear(t, {1, 2, 3});
  ExpectNear(s, {2, 3, 0.5f});
  ExpectSameRotation(r, Quaternion::Euler(10, 50, -20));
  // A projective matrix inverts too (the perspective row is not affine).
  Matrix4x4 p;
  p.at(3, 2) = 1;
  p.at(3, 3) = 0;
  p.at(2, 3) = -0.2f;
  Vector3 q = p.Inverse().MultiplyPointProjective(p.MultiplyPointProjective({0.5f, -1, 4}));
  ExpectNear(q, {0.5f, -1, 4});
  Matrix4x4 singular = Matrix4x4::TRS({}, {}, {0, 1, 1});
  EXPECT_EQ(singular.Inverse().m[0], 1);  // identity for a singular matrix
}

class TransformTest : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(TransformTest, ReparentingKeepsWorldPositionRotationAndScale) {
  Object* a = Object::Create("a");
  a->transform().SetLocalPosition({1, 0, 2});
  a->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  a->transform().SetLocalScale({2, 2, 2});
  Object* b = Object::Create("b");
  b->transform().SetLocalPosition({-3, 1, 0});
  b->transform().SetLocalRotation(Quaternion::Euler(30, 0, 10));
  b->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  Object* c = Object::Create("c", a);
  c->transform().SetLocalPosition({0.5f, 1, -1});
  c->transform().SetLocalRotation(Quaternion::Euler(0, 0, 45));
  c->transform().SetLocalScale({1, 3, 1});

  const Vector3 pos = c->transform().position();
  const Quaternion rot = c->transform().rotation();
  const Vector3 scale = c->transform().lossyScale();
  ExpectNear(scale, {2, 6, 2});
  c->SetParent(b, true);
  EXPECT_EQ(c->parent(), b);
  ExpectNear(c->transform().position(), pos);
  ExpectSameRotation(c->transform().rotation(), rot);
  ExpectNear(c->transform().lossyScale(), scale);
  ExpectNear(c->transform().localScale(), {4, 12, 4});
  // A point on the object lands where it was.
  Vector3 before = Matrix4x4::TRS(pos, rot, scale).MultiplyPoint({1, 1, 1});
  ExpectNear(c->transform().TransformPoint({1, 1, 1}), before);

  // Back to the root: the world placement becomes the local one.
  c->SetParent(nullptr, true);
  ExpectNear(c->transform().localPosition(), pos);
  ExpectNear(c->transform().localScale(), scale);

  // Without worldPositionStays the local placement is kept.
  c->SetParent(a, false);
  ExpectNear(c->transform().localPosition(), pos);
}

TEST_F(TransformTest, WorldSettersAndDirections) {
  Object* parent = Object::Create("p");
  parent->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  parent->transform().SetLocalPosition({0, 0, 5});
  Object* child = Object::Create("c", parent);
  child->transform().SetRotation(Quaternion::Euler(0, 180, 0));
  ExpectSameRotation(child->transform().localRotation(), Quaternion::Euler(0, 90, 0));
  ExpectNear(child->transform().forward(), {0, 0, -1});
  child->transform().SetPosition({1, 0, 5});
  // One unit to the world's right is one unit along the turned parent's forward.
  ExpectNear(child->transform().localPosition(), {0, 0, 1});
  ExpectNear(child->transform().InverseTransformDirection({1, 0, 0}), {-1, 0, 0});
  child->transform().Rotate({0, 1, 0}, 90);
  ExpectNear(child->transform().forward(), {-1, 0, 0});
}

}  // namespace
}  // namespace arbook
