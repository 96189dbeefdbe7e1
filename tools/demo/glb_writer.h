#pragma once
// A writer for the one kind of glTF 2.0 file the demo makes: a binary .glb holding a single
// skinned mesh (one primitive per material, base colours only), its skeleton and its
// animation clips. Every accessor carries what the format asks (min/max of positions and
// key times, targets of vertex and index views), so the Khronos validator passes the files.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace arbook::demo {

struct GlbFigure {
  struct Joint {
    std::string name;
    int parent = -1;  // index into joints; -1 for the skeleton's root (only joint 0)
    Vector3 translation;
  };
  struct Material {
    std::string name;
    std::array<float, 4> rgba;
  };
  struct Primitive {
    int material = 0;
    std::vector<Vector3> positions, normals;
    std::vector<std::array<std::uint8_t, 4>> joints;
    std::vector<std::array<float, 4>> weights;
    std::vector<std::uint16_t> indices;
  };
  struct Channel {
    int joint = 0;
    bool rotation = true;  // else translation
    std::vector<float> times;
    std::vector<Vector4> values;  // xyzw rotations or xyz translations
  };
  struct Clip {
    std::string name;
    std::vector<Channel> channels;
  };
  std::string name;
  std::vector<Joint> joints;
  std::vector<Material> materials;
  std::vector<Primitive> primitives;
  std::vector<Clip> clips;
};

// The .glb bytes; empty when the figure cannot be written (no joints or primitives, a joint
// whose parent does not come before it, mismatched vertex arrays).
std::vector<std::uint8_t> EncodeGlb(const GlbFigure& figure);

}  // namespace arbook::demo
