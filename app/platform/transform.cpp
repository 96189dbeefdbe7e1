/*
 * Derives an object's placement by walking up its parents, combining local values on the way.
 * Where the owner has a RectTransform, its pivot supplies the local position in place of the
 * stored one, so layout and transform agree.
 */
#include "platform/transform.h"

#include "platform/object.h"
#include "platform/rect_transform.h"

namespace arbook {

Vector3 Transform::localPosition() const {
  if (RectTransform* rt = owner_->rectTransform()) return rt->LocalPivotPosition();
  return localPosition_;
}

void Transform::SetLocalPosition(Vector3 p) {
  if (RectTransform* rt = owner_->rectTransform(); rt && !rt->isScreenRoot) {
    Vector3 now = rt->LocalPivotPosition();
    // Moves the anchor by the difference only: with the pivot at x 10 and p.x 15, the anchored x
    // grows by 5.
    rt->SetAnchoredPosition(rt->anchoredPosition() + Vector2{p.x - now.x, p.y - now.y});
  }
  localPosition_ = p;
}

Matrix4x4 Transform::LocalMatrix() const {
  Vector3 pos = localPosition_;
  if (RectTransform* rt = owner_->rectTransform()) pos = rt->LocalPivotPosition();
  return Matrix4x4::TRS(pos, localRotation_, localScale_);
}

Matrix4x4 Transform::LocalToWorld() const {
  Matrix4x4 m = LocalMatrix();
  // Each parent multiplies from the left, so the child's matrix applies first.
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

}  // namespace arbook
