#pragma once
// Model codec backend: glTF 2.0 through tinygltf.
// Implements:
//   - ModelCodec::LoadFile: .glb and .gltf files (external buffers and images beside the file,
//     or data: addresses), and ModelCodec::DecodeGlb for bytes in memory.
//   - Meshes (triangles; positions, normals, first texture coordinates, JOINTS_0/WEIGHTS_0),
//     base colour factors and textures, the node tree with its rest placement, skins with
//     inverse bind matrices, and animation clips of translation, rotation and scale (linear
//     and step; cubic splines keep their key values).
//   - glTF's right-handed space becomes the engine's left-handed one by mirroring x, so a
//     model that faces +z in the file faces +z in the scene; triangles keep facing outward.
//   - Every index and range is checked: a malformed file is refused with a reason, never
//     read out of bounds.
// hosts/common installs it into Service<ModelCodec>.
#include "platform/render/model_codec.h"

namespace arbook::gltf {

class GltfModelCodec : public ModelCodec {
 public:
  ModelPtr LoadFile(const std::string& path, std::string& error) override;
  ModelPtr DecodeGlb(std::span<const std::uint8_t> bytes, const std::string& name, std::string& error) override;
};

}  // namespace arbook::gltf
