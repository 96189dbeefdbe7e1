#pragma once
// SceneRenderer: what hosts draw the 3D scene through. One frame is the backdrop (the camera
// picture when there is one, else the camera's background colour), then every visible mesh
// and skinned mesh renderer of the loaded scenes, seen from a camera, with depth and simple
// lighting; the UI goes on top of that in the host.
//
// A backend installs a real renderer (backends/gles: OpenGL ES 3); without one, or when GL
// cannot start, NullSceneRenderer stands in: the scene still runs and nothing is drawn in
// 3D, which it says once on the diagnostics channel.
#include <string>

#include "platform/media/picture_codec.h"
#include "platform/render/camera.h"

namespace arbook {

class SceneRenderer {
 public:
  static constexpr const char* kServiceName = "3D drawing";
  virtual ~SceneRenderer() = default;
  // False when this renderer draws no 3D at all.
  virtual bool drawsScene() const = 0;
  // The frame at width x height pixels (rows from the bottom). `backdrop`, when not null and
  // not empty, covers the frame like the camera picture covers the screen.
  virtual Picture Render(const Camera& camera, int width, int height, const Picture* backdrop = nullptr) = 0;
};

class NullSceneRenderer : public SceneRenderer {
 public:
  // `reason` says why there is no 3D drawing; it goes to the diagnostics at the first frame.
  explicit NullSceneRenderer(std::string reason) : reason_(std::move(reason)) {}
  bool drawsScene() const override { return false; }
  // The backdrop (or background colour) alone.
  Picture Render(const Camera& camera, int width, int height, const Picture* backdrop = nullptr) override;

 private:
  std::string reason_;
  bool told_ = false;
};

// The backdrop alone at width x height: the picture scaled to cover and centred, or the
// background colour.
Picture BackdropPicture(const Color& background, int width, int height, const Picture* backdrop);

}  // namespace arbook
