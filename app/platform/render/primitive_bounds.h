#pragma once
// Where a mesh primitive can land on the screen, found without touching its vertices each
// frame: boxes around its vertices in the mesh's space, one for the whole primitive and one
// per skin joint slot, that the current model or joint matrices carry onto the screen.
//
// A skinned vertex is a blend of its place under each joint it names; with weights that are
// not negative and sum to one that blend lies in the hull of those places, so the boxes of
// all the joints a vertex names, moved by their joints, hold it wherever the pose puts it.
#include <span>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/model.h"

namespace arbook {

// A rectangle of pixels, rows from the bottom, end exclusive.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int width() const { return empty() ? 0 : x1 - x0; }
  int height() const { return empty() ? 0 : y1 - y0; }
  // The smallest rectangle holding both.
  void Add(const PixelRect& other);
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PrimitiveBounds {
  struct Box {
    Vector3 lo, hi;
    bool empty = true;
  };
  Box whole;               // every vertex, for drawing without the skin
  // Per joint slot: the vertices that name it with a weight; vertices without joints count
  // for the first slot, as drawing with a skin binds them to it.
  std::vector<Box> slots;
  // Some weight is negative or the weights do not sum to one: a pose can carry the vertex
  // outside every box.
  bool unbounded = false;

  // Joint slots from maxSlots on are counted as maxSlots - 1, as the drawing clamps them.
  static PrimitiveBounds Of(const MeshPrimitive& p, int maxSlots);
};

// The pixels of a width x height frame that the primitive covers, seen through viewProj,
// placed by `model` (no joints) or by the joint matrices, with a margin of two pixels for
// the rasteriser's rounding. The whole frame when a box reaches the camera's plane or behind
// it, when the bounds are unbounded, or when a slot has no joint matrix. `nearest`, when
// given, receives the smallest depth (the clip w) of the corners.
PixelRect ProjectBounds(const PrimitiveBounds& b, const Matrix4x4& viewProj, const Matrix4x4& model,
                        std::span<const Matrix4x4> joints, int width, int height, float* nearest = nullptr);

}  // namespace arbook
