// Screen rectangles of mesh primitives from their per-joint boxes: they follow the joints
// that pose the vertices, hold blended vertices, and fall back to the whole frame (or to
// nothing) where a pose or the camera leaves no sound bound.
#include <gtest/gtest.h>

#include "platform/render/primitive_bounds.h"

namespace arbook {
namespace {

constexpr int kSide = 100;

// A pinhole looking along +z: a point (x, y, z) lands at ((x / z + 1) / 2, (y / z + 1) / 2) of
// the frame.
Matrix4x4 Pinhole() {
  Matrix4x4 p;
  p.at(2, 2) = 1;
  p.at(2, 3) = -0.1f;
  p.at(3, 2) = 1;
  p.at(3, 3) = 0;
  return p;
}

Matrix4x4 Move(Vector3 t) { return Matrix4x4::TRS(t, {}, Vector3::one()); }

using Joints = std::vector<Matrix4x4>;

// Two vertices at depth 2: one at the left under joint 0, one at the right under joint 1.
MeshPrimitive TwoJoints() {
  MeshPrimitive p;
  p.positions = {{-0.5f, 0, 2}, {0.5f, 0, 2}, {0, 0.5f, 2}};
  p.joints = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
  p.weights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
  p.indices = {0, 1, 2};
  return p;
}

TEST(PrimitiveBoundsTest, TheRectangleFollowsTheJointsThatPoseTheVertices) {
  const MeshPrimitive p = TwoJoints();
  const PrimitiveBounds b = PrimitiveBounds::Of(p, 64);
  struct Case {
    const char* what;
    std::vector<Matrix4x4> joints;
    PixelRect expected;
  } cases[] = {
      // x from -0.25 to 0.25 of the half-frame, y from 0 to 0.25: pixels 37.5..62.5, 50..62.5,
      // two more on each side.
      {"at rest", {Matrix4x4{}, Matrix4x4{}}, {35, 48, 65, 65}},
      // Joint 1 carries its vertex 1 to the right; the blended top vertex goes half way.
      {"second joint moved right", {Matrix4x4{}, Move({1, 0, 0})}, {35, 48, 90, 65}},
      // Joint 1 lifts: the blended vertex rises by half as much, inside the hull.
      {"second joint lifted", {Matrix4x4{}, Move({0, 0.5f, 0})}, {35, 48, 65, 77}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ProjectBounds(b, Pinhole(), {}, c.joints, kSide, kSide), c.expected);
  }
  // Without joints the model matrix places the whole primitive.
  EXPECT_EQ(ProjectBounds(b, Pinhole(), Move({0, -0.5f, 0}), {}, kSide, kSide), (PixelRect{35, 35, 65, 52}));
}

TEST(PrimitiveBoundsTest, UnsoundBoundsGiveTheWholeFrameAndUnseenOnesNothing) {
  const PixelRect all{0, 0, kSide, kSide};
  MeshPrimitive negative = TwoJoints();
  negative.weights[2] = {1.5f, -0.5f, 0, 0};
  EXPECT_EQ(ProjectBounds(PrimitiveBounds::Of(negative, 64), Pinhole(), {}, Joints{Matrix4x4{}, Matrix4x4{}}, kSide, kSide),
            all);
  MeshPrimitive light = TwoJoints();
  light.weights[0] = {0.5f, 0, 0, 0};
  EXPECT_EQ(ProjectBounds(PrimitiveBounds::Of(light, 64), Pinhole(), {}, Joints{Matrix4x4{}, Matrix4x4{}}, kSide, kSide), all);
  const PrimitiveBounds b = PrimitiveBounds::Of(TwoJoints(), 64);
  // A joint slot the skin does not have.
  EXPECT_EQ(ProjectBounds(b, Pinhole(), {}, Joints{Matrix4x4{}}, kSide, kSide), all);
  // Reaching behind the camera.
  EXPECT_EQ(ProjectBounds(b, Pinhole(), Move({0, 0, -2}), {}, kSide, kSide), all);
  // Wholly off to the right.
  EXPECT_TRUE(ProjectBounds(b, Pinhole(), Move({20, 0, 0}), {}, kSide, kSide).empty());
}

TEST(PrimitiveBoundsTest, VerticesWithoutJointsFollowTheFirstJoint) {
  MeshPrimitive p;
  p.positions = {{-0.5f, 0, 2}, {0.5f, 0.5f, 2}};
  p.indices = {0, 1, 1};
  const PrimitiveBounds b = PrimitiveBounds::Of(p, 64);
  EXPECT_EQ(ProjectBounds(b, Pinhole(), {}, Joints{Move({0, -0.5f, 0})}, kSide, kSide), (PixelRect{35, 35, 65, 52}));
}

}  // namespace
}  // namespace arbook
