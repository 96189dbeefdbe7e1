#pragma once
// ScreenPass: one frame of the app's screen on the current OpenGL ES 3 context, into the bound
// frame buffer (no depth buffer needed): black around the screen's rectangle; inside it the
// UI's background colour, or, with a main camera, the camera's background colour, the camera
// picture (scaled to cover and centred, nearest texel, as the CPU backdrop is), the 3D scene
// (drawn as the scene renderer draws it, in a buffer of the rectangle its meshes cover), then
// the UI on top. The camera picture is uploaded once per new picture. Gather reads the
// engine (main thread); Start, Draw and Release run on the context's thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/gles/gles_mesh_pass.h"
#include "platform/backends/gles/gles_mesh_target.h"
#include "platform/backends/gles/gles_ui_renderer.h"
#include "platform/media/camera_frames.h"
#include "platform/media/picture_codec.h"

namespace arbook {
class Engine;
}

namespace arbook::gles {

struct ScreenFrame {
  ScreenViewport viewport;
  int framebufferWidth = 0, framebufferHeight = 0;
  Color32 background{0, 0, 0, 255};
  bool scene = false;                            // a main camera was there
  std::shared_ptr<const CameraPicture> camera;   // the backdrop as the camera gives it, or
  const Picture* backdrop = nullptr;             // a picture (rows from the bottom), or none
  MeshFrame meshes;
  std::vector<UiQuad> quads;
};

class ScreenPass {
 public:
  ScreenPass() = default;
  ScreenPass(const ScreenPass&) = delete;
  ScreenPass& operator=(const ScreenPass&) = delete;

  ErrorOr<void> Start();
  // What to draw into a frame buffer of fbWidth x fbHeight with the screen at `viewport`
  // (main thread). `backdrop` (a picture) wins over `camera`; both may be null.
  ScreenFrame Gather(Engine& engine, const ScreenViewport& viewport, int fbWidth, int fbHeight,
                     const Picture* backdrop, std::shared_ptr<const CameraPicture> camera);
  void Draw(const ScreenFrame& frame);
  void Release();

  // Uploads of textures, glyphs, camera pictures and meshes so far: unchanged between two
  // frames exactly when nothing new had to reach the GPU.
  std::uint64_t uploads() const { return ui_.uploads() + meshes_.uploads() + backdropUploads_; }
  int lastUiDraws() const { return ui_.lastDraws(); }

 private:
  void DrawBackdrop(const ScreenFrame& frame);

  // The meshes are drawn into a buffer of their rectangle (what lies under it copied in
  // first) and copied back into the frame.
  void DrawMeshes(const ScreenFrame& frame, unsigned framebuffer);

  MeshPass meshes_;
  MeshTarget meshTarget_;
  UiQuadRenderer ui_;
  unsigned backdropProgram_ = 0, backdropVao_ = 0, backdropTexture_ = 0;
  int rectUniform_ = -1, flipUniform_ = -1;
  const CameraPicture* shownCamera_ = nullptr;
  std::uint64_t shownSerial_ = 0;
  std::shared_ptr<const CameraPicture> keptCamera_;
  std::uint64_t backdropUploads_ = 0;
};

// The screen's rectangle in a frame buffer of width x height: as large as fits with the
// screen's aspect, centred (whole pixels).
ScreenViewport LetterboxViewport(int width, int height, float screenWidth, float screenHeight);

}  // namespace arbook::gles
