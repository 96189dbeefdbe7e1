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
  // Turns about the object's own axes (the turn is applied in its local frame).
  void Rotate(Vector3 eulerDeg) { localRotation_ = localRotation_ * Quaternion::Euler(eulerDeg.x, eulerDeg.y, eulerDeg.z); }
  void Rotate(Vector3 axis, float degrees) { localRotation_ = localRotation_ * Quaternion::AngleAxis(degrees, axis); }

  // Local to parent; for a UI object this includes the anchor placement.
  Matrix4x4 LocalMatrix() const;
  Matrix4x4 LocalToWorld() const;
  Matrix4x4 WorldToLocal() const { return LocalToWorld().InverseAffine(); }
  Vector3 position() const { return LocalToWorld().MultiplyPoint({}); }
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  // The world scale as far as a scale vector can hold it (exact unless a parent is scaled
  // unevenly under a turn).
  Vector3 lossyScale() const;
  Vector3 TransformPoint(Vector3 p) const { return LocalToWorld().MultiplyPoint(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocal().MultiplyPoint(p); }
  // Directions are turned only; vectors are turned and scaled.
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }
  Vector3 TransformVector(Vector3 v) const { return LocalToWorld().MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const { return WorldToLocal().MultiplyVector(v); }
  Vector3 forward() const { return TransformDirection(Vector3::forward()); }
  Vector3 up() const { return TransformDirection(Vector3::up()); }
  Vector3 right() const { return TransformDirection(Vector3::right()); }
  // Sets the local position, rotation and scale so that the world placement is `world`
  // (the parent's placement taken as it is now); a UI object keeps its rectangle's layout.
  void SetWorldMatrix(const Matrix4x4& world);

 private:
  Object* owner_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
};

}  // namespace arbook
