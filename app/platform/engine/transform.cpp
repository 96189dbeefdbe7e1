/*
 * Derives world placement by walking the owner's parent chain on each call, with nothing cached,
 * so a moved ancestor shows at once. World setters convert through the parent's current placement
 * and then store local values. Where the owner has a placement, that supplies the local position.
 */
#include "platform/engine/transform.h"

#include "platform/engine/object.h"
#include "platform/engine/transform_placement.h"

namespace arbook {

Vector3 Transform::localPosition() const {
  if (const TransformPlacement* placed = owner_->placement()) return placed->PlacedLocalPosition();
  return localPosition_;
}

void Transform::SetLocalPosition(Vector3 p) {
  if (TransformPlacement* placed = owner_->placement()) {
    // The placement takes a change, not a position: with the pivot at x 10, asking for 25 moves it
    // by 15.
    Vector3 now = placed->PlacedLocalPosition();
    placed->MovePlacement({p.x - now.x, p.y - now.y});
  }
  // Stored for placed objects too, since localZ() reads the depth from here.
  localPosition_ = p;
}

Matrix4x4 Transform::LocalMatrix() const {
  Vector3 pos = localPosition_;
  if (const TransformPlacement* placed = owner_->placement()) pos = placed->PlacedLocalPosition();
  return Matrix4x4::TRS(pos, localRotation_, localScale_);
}

Matrix4x4 Transform::LocalToWorld() const {
  Matrix4x4 m = LocalMatrix();
  // Each ancestor multiplies on the left, so a point passes through the nearest parent first and
  // the root last.
  for (Object* p = owner_->parent(); p; p = p->parent()) m = p->transform().LocalMatrix() * m;
  return m;
}

void Transform::SetPosition(Vector3 world) {
  Object* p = owner_->parent();
  SetLocalPosition(p ? p->transform().WorldToLocal().MultiplyPoint(world) : world);
}

Quaternion Transform::rotation() const {
  Quaternion q = localRotation_;
  for (Object* p = owner_->parent(); p; p = p->parent()) q = p->transform().localRotation() * q;
  return q;
}

void Transform::SetRotation(Quaternion world) {
  Object* p = owner_->parent();
  // World is parent times local, so the parent's inverse goes on the left; normalizing keeps
  // rounding from accumulating.
  localRotation_ = p ? (p->transform().rotation().Inverse() * world).Normalized() : world;
}

Vector3 Transform::lossyScale() const {
  Vector3 t, s;
  Quaternion r;
  LocalToWorld().Decompose(t, r, s);
  return s;
}

void Transform::SetWorldMatrix(const Matrix4x4& world) {
  if (owner_->placement()) return;
  Object* p = owner_->parent();
  Matrix4x4 local = p ? p->transform().LocalToWorld().InverseAffine() * world : world;
  local.Decompose(localPosition_, localRotation_, localScale_);
}

}  // namespace arbook
