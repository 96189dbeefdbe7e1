#pragma once
// 3D drawing backend: OpenGL ES 3 on an EGL context without a surface.
// Implements:
//   - SceneRenderer::Render: the backdrop, then every visible MeshRenderer and
//     SkinnedMeshRenderer of the loaded scenes from the camera's view and projection, with a
//     depth buffer, base colour (factor times texture) and one soft light from above the
//     viewer, lit per vertex; skinning on the GPU (up to 64 joints a mesh); faces turned away
//     from the camera left out unless their material is double-sided; read back into a
//     Picture.
//   - Only the rectangle that the drawn meshes' bounds (posed by their joints) cover on the
//     screen is cleared, drawn and read back; the rest of the picture is the backdrop made on
//     the CPU, and with nothing in view no GL work is done at all.
//   - Meshes and textures are uploaded once and kept while their model or texture lives.
//   - The GL work runs on a thread of its own (gl_thread.h) while the caller waits, so a
//     host's window renderer keeps its own GL context on the main thread.
// The drawing of the meshes is MeshPass's (gles_mesh_pass.h), which the screen pipeline
// (gles_screen_pass.h) uses too; this renderer is what the CPU way of drawing the screen puts
// the UI over.
// All calls from the main thread, which alone reads the scene.
#include <memory>
#include <string>

#include "platform/render/scene_renderer.h"

namespace arbook::gles {

// The GL renderer, or a NullSceneRenderer (with the reason in `why` and, at its first frame,
// on the diagnostics channel) when no OpenGL ES 3 context can start here.
std::unique_ptr<SceneRenderer> CreateSceneRenderer(std::string* why = nullptr);

}  // namespace arbook::gles
