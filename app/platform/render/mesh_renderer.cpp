/*
 * Resolves the indices a renderer holds into its shared model, giving null or an empty list when
 * one is out of range, and computes skinned vertices on the CPU. BakePositions takes its matrices
 * from JointMatrices, which reads the joint objects' placements anew, so the result follows the
 * pose at the time of the call.
 */
#include "platform/render/mesh_renderer.h"

namespace arbook {

const Mesh* MeshRenderer::mesh() const {
  if (!model || meshIndex < 0 || static_cast<size_t>(meshIndex) >= model->meshes.size()) return nullptr;
  return &model->meshes[meshIndex];
}

const Material* MeshRenderer::MaterialOf(const MeshPrimitive& p) const {
  if (!model || p.material < 0 || static_cast<size_t>(p.material) >= model->materials.size()) return nullptr;
  return &model->materials[p.material];
}

std::vector<Matrix4x4> SkinnedMeshRenderer::JointMatrices() const {
  std::vector<Matrix4x4> out;
  if (!model || skinIndex < 0 || static_cast<size_t>(skinIndex) >= model->skins.size()) return out;
  const Skin& skin = model->skins[skinIndex];
  out.resize(skin.joints.size());
  for (size_t i = 0; i < skin.joints.size(); ++i) {
    const Matrix4x4 ibm = i < skin.inverseBindMatrices.size() ? skin.inverseBindMatrices[i] : Matrix4x4{};
    Object* bone = i < bones.size() ? bones[i].get() : nullptr;
    out[i] = bone ? bone->transform().LocalToWorld() * ibm : Matrix4x4{};
  }
  return out;
}

std::vector<Vector3> SkinnedMeshRenderer::BakePositions(const MeshPrimitive& p) const {
  const std::vector<Matrix4x4> joints = JointMatrices();
  std::vector<Vector3> out(p.positions.size());
  for (size_t v = 0; v < p.positions.size(); ++v) {
    if (v >= p.joints.size() || v >= p.weights.size() || joints.empty()) {
      out[v] = p.positions[v];
      continue;
    }
    Vector3 sum;
    for (int k = 0; k < 4; ++k) {
      const float w = p.weights[v][k];
      const size_t j = p.joints[v][k];
      if (w == 0 || j >= joints.size()) continue;
      // Weights 0.75 and 0.25 on joints that put the vertex at x = 0 and x = 4 give x = 1. Nothing
      // divides by the total, so the weights must already sum to 1.
      sum += joints[j].MultiplyPoint(p.positions[v]) * w;
    }
    out[v] = sum;
  }
  return out;
}

}  // namespace arbook
