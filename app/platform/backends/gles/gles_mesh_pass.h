#pragma once
// MeshPass: the 3D scene's meshes drawn by OpenGL ES 3 on one context: every visible
// MeshRenderer and SkinnedMeshRenderer of the loaded scenes from the camera's view and
// projection, with a depth test, base colour (factor times texture) and one soft light from
// above the viewer, lit per vertex; skinning on the GPU (up to 64 joints a mesh); faces turned
// away from the camera left out unless their material is double-sided. Gather reads the scene
// (main thread); Start, Draw and Release run on the thread whose context the pass belongs to,
// and Draw draws into the bound frame buffer (which has a depth buffer) through the viewport
// the caller set. Meshes and textures are uploaded once and kept while their model or texture
// lives.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/error_or.h"
#include "platform/engine/math.h"
#include "platform/media/picture_codec.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitive_bounds.h"

namespace arbook::gles {

// Which turn of its corners on the screen shows a face's front.
enum class Facing { Clockwise, Anticlockwise, Both };

// One draw of a primitive, as gathered from the scene on the main thread.
struct MeshDraw {
  ModelPtr model;  // keeps the primitive alive while it is drawn
  const MeshPrimitive* primitive = nullptr;
  Color colour;
  TexturePtr texture;  // null: the base colour alone
  Matrix4x4 modelMatrix;
  size_t jointsFrom = 0, jointCount = 0;  // into MeshFrame::joints; no joints: not skinned
  Facing facing = Facing::Clockwise;
  bool blended = false;
  float nearest = 0;  // the smallest depth of its bounds
};

struct MeshFrame {
  int width = 0, height = 0;
  Color32 background;
  PixelRect rect;  // the only pixels the scene can draw on
  Matrix4x4 viewProj;
  Vector3 toLight;
  std::vector<MeshDraw> items;  // in drawing order
  std::vector<Matrix4x4> joints;
};

class MeshPass {
 public:
  MeshPass();
  ~MeshPass();
  MeshPass(const MeshPass&) = delete;
  MeshPass& operator=(const MeshPass&) = delete;

  // Builds the programs on the current context, or says why they do not build.
  ErrorOr<void> Start();
  // What to draw for a frame of width x height pixels (main thread).
  MeshFrame Gather(const Camera& camera, int width, int height);
  // Draws the frame's meshes; leaves blending and culling off and the depth test on.
  void Draw(const MeshFrame& frame);
  // Frees every GL object (on the context's thread, before it ends).
  void Release();

  // The number of uploads (meshes, textures) made so far, for tests.
  std::uint64_t uploads() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace arbook::gles
