#include "platform/transform.h"

#include "platform/object.h"
#include "platform/rect_transform.h"

namespace arbook {

Matrix4x4 Transform::LocalMatrix() const {
  Vector3 pos = localPosition_;
  if (RectTransform* rt = owner_->rectTransform()) pos = rt->LocalPivotPosition();
  return Matrix4x4::TRS(pos, localRotation_, localScale_);
}

Matrix4x4 Transform::LocalToWorld() const {
  Matrix4x4 m = LocalMatrix();
  for (Object* p = owner_->parent(); p; p = p->parent()) m = p->transform().LocalMatrix() * m;
  return m;
}

void Transform::SetPosition(Vector3 world) {
  Object* p = owner_->parent();
  localPosition_ = p ? p->transform().WorldToLocal().MultiplyPoint(world) : world;
}

Quaternion Transform::rotation() const {
  Quaternion q = localRotation_;
  for (Object* p = owner_->parent(); p; p = p->parent()) q = p->transform().localRotation() * q;
  return q;
}

}  // namespace arbook
