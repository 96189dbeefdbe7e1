#pragma once
// Camera: the 3D view of the scene from its object's position and rotation, looking along the
// object's forward (z) with y up. Its projection is the pinhole model of the device camera
// (CameraIntrinsics, from the settings) with the camera picture filling the screen, cut
// evenly at the sides that stick out, so 3D content lines up with the picture behind it.
//
// Three point spaces, as scene editors name them:
//   world     the scene's space;
//   viewport  x and y from 0 to 1 across the view (0, 0 at the bottom left), z the distance
//             in front of the camera along its forward, in world units;
//   screen    pixels from the bottom left of the screen, z as in viewport.
#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/media/camera_intrinsics.h"

namespace arbook {

class Camera : public Component {
 public:
  const char* Kind() const override { return "Camera"; }

  Camera();
  // The first active, enabled camera marked main, across loaded scenes; null when none.
  static Camera* main();
  // What every camera made from now on starts with: the device camera's intrinsics (from the
  // settings) and the screen's size in pixels, as the host set them up.
  static void SetDefaults(const CameraIntrinsics& k, int screenWidth, int screenHeight);

  bool isMain = true;
  float nearClipPlane = 0.05f;
  float farClipPlane = 100.0f;
  // What the 3D drawing clears to when no camera picture is behind the scene.
  Color backgroundColor{0.55f, 0.75f, 0.95f, 1};

  const CameraIntrinsics& intrinsics() const { return intrinsics_; }
  // Zero values in k are derived from its frame size (CameraIntrinsics::Resolved).
  void SetIntrinsics(const CameraIntrinsics& k) { intrinsics_ = k.Resolved(); }
  int pixelWidth() const { return screenWidth_; }
  int pixelHeight() const { return screenHeight_; }
  // The screen the view covers, in pixels; ignored unless both are positive.
  void SetScreenSize(int width, int height);

  // OpenGL clip space from camera space (x right, y up, z forward); depth -1 at the near
  // plane, 1 at the far plane.
  Matrix4x4 projectionMatrix() const { return ProjectionMatrixFor(screenWidth_, screenHeight_); }
  // The same lens on a frame of another size (an offscreen picture of the screen).
  Matrix4x4 ProjectionMatrixFor(int width, int height) const;
  // Camera space from world space: the object's position and rotation, without its scale.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
  Vector3 ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;

 private:
  struct Defaults {
    CameraIntrinsics intrinsics = CameraIntrinsics{}.Resolved();
    int screenWidth = 1080;
    int screenHeight = 1920;
  };
  static Defaults& HostDefaults();
  CameraIntrinsics intrinsics_;
  int screenWidth_;
  int screenHeight_;
};

}  // namespace arbook
