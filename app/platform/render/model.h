#pragma once
// A 3D model as the app holds it once loaded: a node tree with meshes, materials, skins and
// animation clips. Everything is in the engine's left-handed space (a loader converts);
// node indices name joints and animation targets. Models are shared read-only between the
// objects built from them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/color.h"
#include "platform/engine/math.h"
#include "platform/media/texture.h"
#include "platform/render/animation_clip.h"

namespace arbook {

struct Material {
  std::string name;
  Color baseColor{1, 1, 1, 1};
  // Multiplied with baseColor through the primitive's texture coordinates; may be null.
  TexturePtr baseColorTexture;
  // Seen from both sides; otherwise faces turned away from the viewer are not drawn. A face's
  // front is the side that (b - a) x (c - a) of its corners a, b, c points to (glTF's
  // anticlockwise front, carried over by the loader), which the engine's left-handed view
  // shows clockwise on the screen.
  bool doubleSided = false;
};

struct MeshPrimitive {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;                     // one per position
  std::vector<Vector2> uvs;                         // empty or one per position
  std::vector<std::array<std::uint16_t, 4>> joints; // empty, or skin joint slots per position
  std::vector<std::array<float, 4>> weights;        // with joints: weights summing to 1
  std::vector<std::uint32_t> indices;               // triangles
  int material = -1;                                // index into Model::materials, -1: white
};

struct Mesh {
  std::string name;
  std::vector<MeshPrimitive> primitives;
  bool skinned() const { return !primitives.empty() && !primitives.front().joints.empty(); }
};

struct Skin {
  std::string name;
  std::vector<int> joints;                  // node indices
  std::vector<Matrix4x4> inverseBindMatrices;  // one per joint
};

struct ModelNode {
  std::string name;
  int parent = -1;
  std::vector<int> children;
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::one();
  int mesh = -1;
  int skin = -1;
};

struct Model {
  std::string name;
  std::vector<ModelNode> nodes;
  std::vector<int> roots;
  std::vector<Mesh> meshes;
  std::vector<Material> materials;
  std::vector<Skin> skins;
  std::vector<AnimationClip> clips;

  const AnimationClip* FindClip(const std::string& clipName) const {
    for (const AnimationClip& c : clips)
      if (c.name == clipName) return &c;
    return nullptr;
  }
};

using ModelPtr = std::shared_ptr<const Model>;

}  // namespace arbook
