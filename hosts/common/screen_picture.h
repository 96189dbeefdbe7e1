#pragma once
// The picture of the screen a host shows or saves: the 3D scene seen from the main camera
// (the camera picture or its background behind it), then the UI on top. Without a main
// camera the UI is drawn alone on its background, as before any 3D exists.
#include "platform/engine/engine.h"
#include "platform/media/picture_codec.h"
#include "platform/render/scene_renderer.h"

namespace arbook {

// The process's 3D renderer: OpenGL ES 3 on EGL, started on first use, or the stand-in that
// draws nothing in 3D (and says why once) where GL cannot start.
SceneRenderer& HostSceneRenderer();

// The camera picture the AR kit's background plane shows now: empty unless the kit's camera
// is on, its plane is active and the camera-frames service has a picture.
Picture CameraBackdrop(Engine& engine);

// `backdrop`, when given, is the camera picture behind the 3D scene; otherwise the camera
// picture of CameraBackdrop, when there is one.
Picture RenderScreen(Engine& engine, int width, int height, const Picture* backdrop = nullptr);

}  // namespace arbook
