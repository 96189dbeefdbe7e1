// The six figures as the app finds them in its assets: each glTF file loads, its skin and clips
// are well formed, the figures differ in shape and colour, and their clips move them.
#include <gtest/gtest.h>

#include "hosts/common/host_platform.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "platform/backends/gltf/gltf_model_codec.h"
#include "platform/engine/engine.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_instance.h"

namespace arbook {
namespace {

// Each name is the stem of a .glb file, and the two tests that loop over this list cover the whole
// cast. The colour and height test compares its sets with a literal 6, so adding or dropping a
// name means changing those counts too.
const char* const kFigures[] = {"vesper", "tobbin", "moss", "rusk", "dumdum", "pella"};

std::string FigurePath(const std::string& name) { return std::string(ARBOOK_SHARE_DIR) + "/characters/" + name + ".glb"; }

class FigureFilesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallLibraryBackends();
  }
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
  // void. A failed load is recorded with its error and null is returned, so callers assert on the
  // result before using it.
  static ModelPtr Load(const std::string& name) {
    std::string error;
    ModelPtr m = LoadModelFile(FigurePath(name), error);
    EXPECT_TRUE(m) << error;
    return m;
  }
  // Lowest and highest y over every vertex of the figure.
  static std::pair<float, float> Heights(const Model& m) {
    // The bounds start inverted so that the first vertex replaces both. Positions are read as
    // stored, without node transforms or skinning.
    float lo = 1e9f, hi = -1e9f;
    for (const Mesh& mesh : m.meshes)
      for (const MeshPrimitive& p : mesh.primitives)
        for (Vector3 v : p.positions) lo = std::min(lo, v.y), hi = std::max(hi, v.y);
    return {lo, hi};
  }
};

TEST_F(FigureFilesTest, EveryFigureLoadsWithAWellFormedSkinAndTheFiveClips) {
  for (const char* name : kFigures) {
    SCOPED_TRACE(name);
    ModelPtr m = Load(name);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->skins.size(), 1u);
    const Skin& skin = m->skins[0];
    ASSERT_GE(skin.joints.size(), 8u);
    ASSERT_EQ(skin.inverseBindMatrices.size(), skin.joints.size());
    // Each inverse bind matrix undoes its joint's rest placement in the model.
    for (size_t j = 0; j < skin.joints.size(); ++j) {
      Matrix4x4 world;
      // Climbs from the joint to its root, where the parent index is negative. Each ancestor's
      // matrix goes on the left, giving root * ... * parent * joint.
      for (int n = skin.joints[j]; n >= 0; n = m->nodes[n].parent)
        world = Matrix4x4::TRS(m->nodes[n].position, m->nodes[n].rotation, m->nodes[n].scale) * world;
      // The probe has three different non-zero coordinates, so swapped axes, a wrong scale or a
      // leftover offset would all move it.
      const Vector3 back = (skin.inverseBindMatrices[j] * world).MultiplyPoint({0.1f, 0.2f, 0.3f});
      EXPECT_NEAR(back.x, 0.1f, 1e-4f);
      EXPECT_NEAR(back.y, 0.2f, 1e-4f);
      EXPECT_NEAR(back.z, 0.3f, 1e-4f);
    }
    ASSERT_EQ(m->meshes.size(), 1u);
    EXPECT_TRUE(m->meshes[0].skinned());
    for (const MeshPrimitive& p : m->meshes[0].primitives) {
      // These sizes are asserted because the vertex loop below indexes all the arrays with the
      // same v.
      ASSERT_EQ(p.joints.size(), p.positions.size());
      ASSERT_EQ(p.weights.size(), p.positions.size());
      ASSERT_EQ(p.normals.size(), p.positions.size());
      EXPECT_EQ(p.indices.size() % 3, 0u);
      for (size_t v = 0; v < p.positions.size(); ++v) {
        const auto& w = p.weights[v];
        // Weights that did not sum to 1 would scale the vertex as its joints are blended.
        EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-5f);
        // The values are slots in skin.joints, not node indices. All four are checked, even where
        // the weight is zero.
        for (int k = 0; k < 4; ++k) EXPECT_LT(p.joints[v][k], skin.joints.size());
        EXPECT_NEAR(p.normals[v].magnitude(), 1.0f, 1e-3f);
      }
      for (std::uint32_t i : p.indices) ASSERT_LT(i, p.positions.size());
    }
    // Clip channels name nodes while vertices name slots, so channels are looked up among the
    // skin's node indices.
    const std::set<int> joints(skin.joints.begin(), skin.joints.end());
    for (const char* clipName : {"idle", "dance", "wave", "jump", "walk"}) {
      const AnimationClip* clip = m->FindClip(clipName);
      ASSERT_NE(clip, nullptr) << clipName;
      EXPECT_GT(clip->length, 0.5f) << clipName;
      EXPECT_FALSE(clip->channels.empty()) << clipName;
      for (const AnimationChannel& ch : clip->channels) {
        EXPECT_TRUE(joints.count(ch.node)) << clipName << " animates a node outside the skeleton";
        ASSERT_EQ(ch.times.size(), ch.values.size());
        // Strictly rising times leave no zero-length span between keys. A channel with a single
        // key passes.
        for (size_t k = 1; k < ch.times.size(); ++k) EXPECT_GT(ch.times[k], ch.times[k - 1]);
        // Only rotation values are quaternions and need unit length.
        if (ch.path != AnimationChannel::Path::Rotation) continue;
        for (const Vector4& q : ch.values) {
          EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
        }
      }
    }
    // Round, child-sized figures: feet on the ground, about one unit tall.
    auto [lo, hi] = Heights(*m);
    EXPECT_NEAR(lo, 0, 0.02f);
    EXPECT_GT(hi, 0.7f);
    EXPECT_LT(hi, 1.5f);
  }
}

TEST_F(FigureFilesTest, SharedLoadsReadEachFileOnceAndRetryFailures) {
  std::string error;
  ModelPtr a = LoadModelShared(FigurePath("moss"), error);
  ModelPtr b = LoadModelShared(FigurePath("moss"), error);
  ASSERT_TRUE(a);
  // Compares pointers: both shared loads must give the same object, whereas a direct file load
  // gives a separate one.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, LoadModelFile(FigurePath("moss"), error));
  // A file that is not there yet fails, and is read once it has arrived.
  const std::filesystem::path later =
      std::filesystem::temp_directory_path() / ("arbook-later-" + std::to_string(::getpid()) + ".glb");
  // The process id keeps parallel runs apart, and removing first clears a leftover that would make
  // the expected failure succeed.
  std::filesystem::remove(later);
  EXPECT_FALSE(LoadModelShared(later.string(), error));
  EXPECT_NE(error.find("arbook-later"), std::string::npos) << error;
  std::filesystem::copy_file(FigurePath("moss"), later);
  // This would fail if the earlier failure had been remembered for the path.
  EXPECT_TRUE(LoadModelShared(later.string(), error)) << error;
  std::filesystem::remove(later);
}

TEST_F(FigureFilesTest, FiguresDifferInColourAndShape) {
  std::set<std::tuple<int, int, int>> furs;
  std::set<int> heights;
  for (const char* name : kFigures) {
    ModelPtr m = Load(name);
    ASSERT_TRUE(m);
    ASSERT_FALSE(m->materials.empty());
    const Color32 fur = m->materials[0].baseColor.To32();
    // Dividing by 16 puts each channel in one of 16 steps, so near-equal furs collide: 200 and 207
    // both give 12. Heights are likewise rounded to hundredths, 0.984 becoming 98.
    furs.insert({fur.r / 16, fur.g / 16, fur.b / 16});
    heights.insert(static_cast<int>(std::lround(Heights(*m).second * 100)));
  }
  EXPECT_EQ(furs.size(), 6u);
  EXPECT_EQ(heights.size(), 6u);
}

TEST_F(FigureFilesTest, ClipsMoveTheFigureAndWaveRaisesOneArm) {
  Engine engine;
  ModelPtr m = Load("tobbin");
  ASSERT_TRUE(m);
  Object* figure = InstantiateModel(m, nullptr, "animated");
  auto* anim = figure->GetComponent<Animator>();
  auto* skinned = figure->GetComponentInChildren<SkinnedMeshRenderer>();
  ASSERT_TRUE(anim && skinned);
  // Mean height of the vertices bound to skin slot 4 (ArmL) and 5 (ArmR).
  auto arms = [&] {
    float sum[2] = {0, 0};
    int count[2] = {0, 0};
    for (const MeshPrimitive& p : skinned->mesh()->primitives) {
      auto v = skinned->BakePositions(p);
      for (size_t i = 0; i < v.size(); ++i) {
        // Only the first of the four joints decides the arm; its weight is not consulted.
        const int slot = p.joints[i][0];
        if (slot == 4 || slot == 5) sum[slot - 4] += v[i].y, ++count[slot - 4];
      }
    }
    EXPECT_TRUE(count[0] && count[1]);
    // The EXPECT above does not stop the lambda, so the divisor is kept at 1 or more.
    return std::pair<float, float>{sum[0] / std::max(1, count[0]), sum[1] / std::max(1, count[1])};
  };
  engine.Step(0.1f);
  const auto rest = arms();
  anim->SetTrigger("wave");
  for (int i = 0; i < 8; ++i) engine.Step(0.1f);  // 0.8 s into the wave: the arm is up
  const auto waving = arms();
  // The test does not fix which arm waves: the larger rise is taken as the waving arm, the smaller
  // as the resting one. Rises of 0.20 and 0.01 pass; 0.20 and 0.15 fail.
  const float rises[2] = {waving.first - rest.first, waving.second - rest.second};
  EXPECT_GT(std::max(rises[0], rises[1]), 0.1f) << rises[0] << " " << rises[1];
  // The other arm only sways with the idle breathing.
  EXPECT_LT(std::fabs(std::min(rises[0], rises[1])), 0.04f) << rises[0] << " " << rises[1];

  anim->SetTrigger("dance");
  // One second of steps for the dance to take over from the wave before its state is checked.
  for (int i = 0; i < 10; ++i) engine.Step(0.1f);
  EXPECT_EQ(anim->stateName(), "dance");
  auto a = skinned->BakePositions(skinned->mesh()->primitives[0]);
  for (int i = 0; i < 3; ++i) engine.Step(0.1f);
  auto b = skinned->BakePositions(skinned->mesh()->primitives[0]);
  float moved = 0;
  // Takes the largest shift of any single vertex over 0.3 s, since an average would be diluted by
  // parts that barely move.
  for (size_t i = 0; i < a.size(); ++i) moved = std::max(moved, Vector3::Distance(a[i], b[i]));
  EXPECT_GT(moved, 0.03f);
}

}  // namespace
}  // namespace arbook
