#include "platform/render/camera.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace arbook {

namespace {

// The linear part of the projection: ndc = (a * x / z + b, c * y / z + d) for a camera-space
// point. The camera picture is scaled by s to cover the screen and centred on it.
struct Lens {
  float a, b, c, d;
};

Lens LensOf(const CameraIntrinsics& k, int screenW, int screenH) {
  const float sw = static_cast<float>(screenW), sh = static_cast<float>(screenH);
  const float w = static_cast<float>(k.frameWidth), h = static_cast<float>(k.frameHeight);
  const float s = std::max(sw / w, sh / h);
  // Picture column u = fx x/z + cx; picture row (from the top) v = cy - fy y/z, since camera
  // y points up while picture rows count down.
  return {2 * s * k.fx / sw, 2 * s * (k.cx - w / 2) / sw, 2 * s * k.fy / sh, 2 * s * (h / 2 - k.cy) / sh};
}

}  // namespace

Camera::Defaults& Camera::HostDefaults() {
  static Defaults defaults;
  return defaults;
}

Camera::Camera()
    : intrinsics_(HostDefaults().intrinsics),
      screenWidth_(HostDefaults().screenWidth),
      screenHeight_(HostDefaults().screenHeight) {}

void Camera::SetDefaults(const CameraIntrinsics& k, int screenWidth, int screenHeight) {
  Defaults& d = HostDefaults();
  d.intrinsics = k.Resolved();
  if (screenWidth > 0 && screenHeight > 0) {
    d.screenWidth = screenWidth;
    d.screenHeight = screenHeight;
  }
}

Camera* Camera::main() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  for (Camera* c : engine->FindObjectsOfType<Camera>())
    if (c->isMain && c->isActiveAndEnabled()) return c;
  return nullptr;
}

void Camera::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  screenWidth_ = width;
  screenHeight_ = height;
}

Matrix4x4 Camera::ProjectionMatrixFor(int width, int height) const {
  const Lens l = LensOf(intrinsics_, width > 0 ? width : screenWidth_, height > 0 ? height : screenHeight_);
  const float n = nearClipPlane, f = farClipPlane;
  Matrix4x4 p;
  p.at(0, 0) = l.a;
  p.at(0, 2) = l.b;
  p.at(1, 1) = l.c;
  p.at(1, 2) = l.d;
  p.at(2, 2) = (f + n) / (f - n);
  p.at(2, 3) = -2 * f * n / (f - n);
  p.at(3, 2) = 1;
  p.at(3, 3) = 0;
  return p;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  const Transform& t = transform();
  return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one());
}

Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().InverseAffine(); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 c = worldToCameraMatrix().MultiplyPoint(world);
  const Lens l = LensOf(intrinsics_, screenWidth_, screenHeight_);
  // A point in the camera's own plane has no image; keep the sign and a tiny depth so the
  // result stays finite.
  const float z = std::fabs(c.z) < 1e-6f ? (c.z < 0 ? -1e-6f : 1e-6f) : c.z;
  return {(l.a * c.x / z + l.b + 1) * 0.5f, (l.c * c.y / z + l.d + 1) * 0.5f, c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  const Lens l = LensOf(intrinsics_, screenWidth_, screenHeight_);
  const float z = v.z;
  const Vector3 c{z * (2 * v.x - 1 - l.b) / l.a, z * (2 * v.y - 1 - l.d) / l.c, z};
  return cameraToWorldMatrix().MultiplyPoint(c);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  return {s.x / static_cast<float>(screenWidth_), s.y / static_cast<float>(screenHeight_), s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  return {v.x * static_cast<float>(screenWidth_), v.y * static_cast<float>(screenHeight_), v.z};
}

}  // namespace arbook
