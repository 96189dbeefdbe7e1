// Animation controllers: parameters, the figure machine's states and transitions, and the
// pose they put on the joint objects, on a small hand-made model.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_instance.h"

namespace arbook {
namespace {

AnimationChannel Channel(int node, AnimationChannel::Path path, std::vector<float> times, std::vector<Vector4> values) {
  AnimationChannel c;
  c.node = node;
  c.path = path;
  c.times = std::move(times);
  c.values = std::move(values);
  return c;
}

Vector4 Rz(float deg) {
  Quaternion q = Quaternion::Euler(0, 0, deg);
  return {q.x, q.y, q.z, q.w};
}

// Two joints (hips, arm under it) and one skinned box bound half to each; each clip moves
// one thing the test can read: wave turns the arm to 90 degrees at 0.5 s and back by 1 s,
// jump lifts the hips to 0.5 at 0.5 s, dance moves the hips sideways once a second, walk
// swings the arm, idle holds the rest pose.
ModelPtr TinyFigure() {
  using P = AnimationChannel::Path;
  auto m = std::make_shared<Model>();
  m->name = "tiny";
  m->nodes.resize(3);
  m->nodes[0] = {"hips", -1, {1}, {0, 0.5f, 0}, {}, Vector3::one(), -1, -1};
  m->nodes[1] = {"arm", 0, {}, {0.2f, 0.3f, 0}, {}, Vector3::one(), -1, -1};
  m->nodes[2] = {"body", -1, {}, {}, {}, Vector3::one(), 0, 0};
  m->roots = {0, 2};
  MeshPrimitive prim;
  prim.positions = {{0, 0.5f, 0}, {0.4f, 0.8f, 0}, {0.2f, 0.8f, 0}};
  prim.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  prim.joints = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
  prim.weights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
  prim.indices = {0, 1, 2};
  prim.material = 0;
  m->meshes.push_back({"body", {prim}});
  m->materials.push_back({"fur", {1, 0.5f, 0, 1}, nullptr});
  Skin skin;
  skin.joints = {0, 1};
  skin.inverseBindMatrices = {Matrix4x4::TRS({0, 0.5f, 0}, {}, Vector3::one()).Inverse(),
                              Matrix4x4::TRS({0.2f, 0.8f, 0}, {}, Vector3::one()).Inverse()};
  m->skins.push_back(skin);
  m->clips.push_back({"idle", 1, {Channel(1, P::Rotation, {0, 1}, {Rz(0), Rz(0)})}});
  m->clips.push_back({"wave", 1, {Channel(1, P::Rotation, {0, 0.5f, 1}, {Rz(0), Rz(90), Rz(0)})}});
  m->clips.push_back({"jump", 1, {Channel(0, P::Translation, {0, 0.5f, 1}, {{0, 0.5f, 0}, {0, 1, 0}, {0, 0.5f, 0}})}});
  m->clips.push_back({"dance", 1, {Channel(0, P::Translation, {0, 0.5f, 1}, {{0, 0.5f, 0}, {0.3f, 0.5f, 0}, {0, 0.5f, 0}})}});
  m->clips.push_back({"walk", 0.8f, {Channel(1, P::Rotation, {0, 0.4f, 0.8f}, {Rz(-30), Rz(30), Rz(-30)})}});
  return m;
}

class AnimatorTest : public ::testing::Test {
 protected:
  Engine engine;
  ModelPtr model = TinyFigure();
  Object* figure = InstantiateModel(model, nullptr, "tiny");
  Animator* anim = figure->GetComponent<Animator>();
  Object* hips = figure->Find("hips");
  Object* arm = figure->Find("hips/arm");

  // Frames of 50 ms.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i) engine.Step(0.05f);
  }
  float ArmAngle() const { return Quaternion::Angle(arm->transform().localRotation(), {}); }
};

TEST_F(AnimatorTest, InstantiatingBuildsTheNodeTreeWithRenderersAndAnAnimator) {
  ASSERT_NE(anim, nullptr);
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(anim->stateName(), "idle");
  auto* skinned = figure->Find("body")->GetComponent<SkinnedMeshRenderer>();
  ASSERT_NE(skinned, nullptr);
  ASSERT_EQ(skinned->bones.size(), 2u);
  EXPECT_EQ(skinned->bones[1].get(), arm);
  EXPECT_EQ(skinned->MaterialOf(skinned->mesh()->primitives[0])->name, "fur");
  EXPECT_TRUE(skinned->visible());
  skinned->SetEnabled(false);
  EXPECT_FALSE(skinned->visible());
  // In the rest pose the skinned vertices are where the mesh has them.
  auto baked = skinned->BakePositions(skinned->mesh()->primitives[0]);
  EXPECT_NEAR(baked[1].x, 0.4f, 1e-5f);
  EXPECT_NEAR(baked[1].y, 0.8f, 1e-5f);
}

TEST_F(AnimatorTest, WavePlaysOnceAndReturnsToIdleConsumingItsTrigger) {
  anim->SetTrigger("wave");
  Run(0.05f);
  EXPECT_EQ(anim->stateName(), "wave");
  EXPECT_FALSE(anim->IsTriggerSet("wave"));
  Run(0.45f);  // half way through the clip, the cross-fade long over
  EXPECT_FALSE(anim->inTransition());
  EXPECT_NEAR(ArmAngle(), 90 * (0.45f / 0.5f), 2.0f);
  Run(0.6f);
  EXPECT_EQ(anim->stateName(), "idle");
  Run(0.5f);
  EXPECT_NEAR(ArmAngle(), 0, 0.5f);
  // The skinned vertex on the arm followed it while it was raised.
  anim->SetTrigger("wave");
  Run(0.55f);
  auto* skinned = figure->Find("body")->GetComponent<SkinnedMeshRenderer>();
  auto baked = skinned->BakePositions(skinned->mesh()->primitives[0]);
  // Arm pivot (0.2, 0.8); the vertex 0.2 to its right, turned ~90 degrees, sits above it.
  EXPECT_NEAR(baked[1].x, 0.2f, 0.03f);
  EXPECT_NEAR(baked[1].y, 1.0f, 0.03f);
}

TEST_F(AnimatorTest, WalkTakesOverFromAnyStateAndTriggersWaitUntilItEnds) {
  anim->SetTrigger("dance");
  Run(1.5f);
  EXPECT_EQ(anim->stateName(), "dance");  // dance loops
  const float x1 = hips->transform().localPosition().x;
  Run(1.0f);
  EXPECT_NEAR(hips->transform().localPosition().x, x1, 0.02f);  // one period later

  anim->SetBool("walk", true);
  anim->SetTrigger("jump");
  Run(0.5f);
  EXPECT_EQ(anim->stateName(), "walk");
  EXPECT_TRUE(anim->IsTriggerSet("jump"));  // no jump while walking
  // The stage clears the action triggers while walking; then stopping goes back to idle.
  anim->ResetTrigger("jump");
  anim->SetBool("walk", false);
  Run(0.1f);
  EXPECT_EQ(anim->stateName(), "idle");
  Run(0.5f);
  EXPECT_EQ(anim->stateName(), "idle");
}

TEST_F(AnimatorTest, JumpLiftsTheHipsAndCrossFadesIn) {
  anim->SetTrigger("jump");
  Run(0.05f);
  EXPECT_EQ(anim->stateName(), "jump");
  EXPECT_TRUE(anim->inTransition());
  Run(0.45f);
  EXPECT_NEAR(hips->transform().localPosition().y, 1.0f, 0.06f);
  Run(0.6f);
  EXPECT_EQ(anim->stateName(), "idle");
  EXPECT_NEAR(hips->transform().localPosition().y, 0.5f, 0.01f);
}

TEST_F(AnimatorTest, UnknownParametersAreIgnoredAndSpeedZeroFreezes) {
  anim->SetTrigger("fly");
  anim->SetBool("swim", true);
  EXPECT_FALSE(anim->IsTriggerSet("fly"));
  EXPECT_FALSE(anim->GetBool("swim"));
  Run(0.2f);
  EXPECT_EQ(anim->stateName(), "idle");
  anim->SetTrigger("wave");
  Run(0.25f);
  anim->speed = 0;
  const float angle = ArmAngle();
  Run(0.5f);
  EXPECT_FLOAT_EQ(ArmAngle(), angle);
}

TEST(AnimationChannelTest, SamplesClampAtTheEndsAndStepHoldsKeys) {
  AnimationChannel c;
  c.path = AnimationChannel::Path::Translation;
  c.times = {1, 2};
  c.values = {{0, 0, 0, 0}, {10, 0, 0, 0}};
  NodePose pose;
  c.Sample(0, pose);
  EXPECT_FLOAT_EQ(pose.position.x, 0);
  c.Sample(1.25f, pose);
  EXPECT_FLOAT_EQ(pose.position.x, 2.5f);
  c.Sample(5, pose);
  EXPECT_FLOAT_EQ(pose.position.x, 10);
  c.step = true;
  c.Sample(1.9f, pose);
  EXPECT_FLOAT_EQ(pose.position.x, 0);
  // Fewer values than keys: the channel is malformed and leaves the pose alone.
  c.values.pop_back();
  pose.position = {7, 7, 7};
  c.Sample(1.5f, pose);
  EXPECT_FLOAT_EQ(pose.position.x, 7);
}

}  // namespace
}  // namespace arbook
