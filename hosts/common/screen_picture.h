#pragma once
// The picture of the screen a host shows or saves: the 3D scene seen from the main camera
// (the camera picture or its background behind it), then the UI on top. Without a main
// camera the UI is drawn alone on its background, as before any 3D exists.
//
// It is drawn by the OpenGL ES 3 pipeline (backends/gles: camera picture, scene and UI on the
// GPU, read back once); where no GL context can start (or ARBOOK_NO_GL is set), by the CPU:
// the scene renderer's picture with the UI renderer drawing over it, which the diagnostics
// channel is told once.
#include <memory>

#include "platform/engine/engine.h"
#include "platform/media/camera_frames.h"
#include "platform/media/picture_codec.h"
#include "platform/render/scene_renderer.h"

namespace arbook {

// The process's 3D renderer: OpenGL ES 3 on EGL, started on first use, or the stand-in that
// draws nothing in 3D (and says why once) where GL cannot start.
SceneRenderer& HostSceneRenderer();

// The camera picture the AR kit's background plane shows now: null unless the kit's camera
// is on, its plane is active and the camera-frames service has a well-formed picture.
std::shared_ptr<const CameraPicture> ShownCameraPicture(Engine& engine);
// The same as a picture (rows from the bottom); empty without one.
Picture CameraBackdrop(Engine& engine);

// `backdrop`, when given, is the camera picture behind the 3D scene; otherwise the camera
// picture of ShownCameraPicture, when there is one. The UI's screen is the canvases' default
// size, fitted into width x height (letterboxed where the aspect differs).
Picture RenderScreen(Engine& engine, int width, int height, const Picture* backdrop = nullptr);

// The two ways of drawing it, for tests and benches that compare them. The CPU way draws the
// UI at the picture's own pixels (the canvas's screen size is the picture's size); the GL way
// is empty when GL cannot start.
Picture RenderScreenOnCpu(Engine& engine, int width, int height, const Picture* backdrop = nullptr);
Picture RenderScreenOnGl(Engine& engine, int width, int height, const Picture* backdrop = nullptr);

// Whether RenderScreen draws with GL in this process.
bool ScreenDrawsOnGl();

}  // namespace arbook
