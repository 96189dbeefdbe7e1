#pragma once
// The 3D transform every scene object carries: local position, rotation and scale relative to
// its parent. UI objects add a RectTransform, which places the same transform from anchors.
#include "platform/engine/math.h"

namespace arbook {

class Object;

class Transform {
 public:
  explicit Transform(Object* owner) : owner_(owner) {}

  // For a UI object: the pivot's position in the parent's space, which its anchors and offsets
  // give; setting it moves the rectangle (and keeps z).
  Vector3 localPosition() const;
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p);
  // The stored depth, which a UI object keeps beside its anchors.
  float localZ() const { return localPosition_.z; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e.x, e.y, e.z); }
  void Rotate(Vector3 eulerDeg) { localRotation_ = localRotation_ * Quaternion::Euler(eulerDeg.x, eulerDeg.y, eulerDeg.z); }

  // Local to parent; for a UI object this includes the anchor placement.
  Matrix4x4 LocalMatrix() const;
  Matrix4x4 LocalToWorld() const;
  Matrix4x4 WorldToLocal() const { return LocalToWorld().InverseAffine(); }
  Vector3 position() const { return LocalToWorld().MultiplyPoint({}); }
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  Vector3 TransformPoint(Vector3 p) const { return LocalToWorld().MultiplyPoint(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocal().MultiplyPoint(p); }

 private:
  Object* owner_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
};

}  // namespace arbook
