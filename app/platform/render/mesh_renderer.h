#pragma once
// MeshRenderer draws a mesh at its object's world placement; SkinnedMeshRenderer draws a mesh
// whose vertices follow the joint objects of a skin. Each is switched by its enabled flag (the
// AR layer hides a lost target's content this way) and draws only on an active object.
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/render/model.h"
#include "platform/render/renderer.h"

namespace arbook {

class MeshRenderer : public Renderer {
 public:
  const char* Kind() const override { return "MeshRenderer"; }
  // The mesh and materials come from a shared model; meshIndex picks the mesh.
  ModelPtr model;
  int meshIndex = -1;

  const Mesh* mesh() const;
  const Material* MaterialOf(const MeshPrimitive& p) const;
  // Drawing on: enabled, active in the hierarchy and holding a mesh.
  bool visible() const { return isActiveAndEnabled() && mesh(); }
  // World from the mesh's space.
  virtual Matrix4x4 ModelMatrix() const { return transform().LocalToWorld(); }
};

class SkinnedMeshRenderer : public MeshRenderer {
 public:
  const char* Kind() const override { return "SkinnedMeshRenderer"; }
  int skinIndex = -1;
  // The joint objects in the skin's order.
  std::vector<Ref<Object>> bones;

  // Per joint: world from bind space (joint world matrix times its inverse bind matrix); a
  // missing joint keeps the bind pose.
  std::vector<Matrix4x4> JointMatrices() const;
  // Skinned vertices keep their placement in the joints; the mesh node's own placement does
  // not move them.
  Matrix4x4 ModelMatrix() const override { return {}; }
  // The primitive's vertices as drawn now, in world space (the same blend the GPU does).
  std::vector<Vector3> BakePositions(const MeshPrimitive& p) const;
};

}  // namespace arbook
