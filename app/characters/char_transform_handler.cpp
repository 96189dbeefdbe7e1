/*
 * Applies the updates of a TransformGesture to the object in objTrans. The first update puts a
 * pivot between this object and the target, later updates turn or scale that pivot, and completion
 * takes it out again. Both handlers rely on rotObj to tell whether a pivot exists.
 */
#include "characters/char_transform_handler.h"

#include <cmath>

#include "characters/transform_gesture.h"
#include "platform/engine/engine.h"

namespace arbook {

void CharTransformHandler::OnCreate() {
  if (!gesture) gesture = object()->GetComponent<TransformGesture>();
  TransformGesture* g = gesture.get();
  if (!g) return;
  // The listeners capture a Ref and look it up on each event, so an event arriving after this
  // component has gone does nothing.
  Ref<CharTransformHandler> self = this;
  transformedId_ = g->transformed.AddListener([self] {
    if (CharTransformHandler* h = self.get()) h->TransformedHandler();
  });
  completedId_ = g->transformCompleted.AddListener([self] {
    if (CharTransformHandler* h = self.get()) h->TransformCompletedHandler();
  });
}

void CharTransformHandler::OnDestroy() {
  // The completed listener holds a weak handle, so only the update stream needs leaving.
  if (TransformGesture* g = gesture.get()) g->transformed.RemoveListener(transformedId_);
}

void CharTransformHandler::TransformedHandler() {
  Object* target = objTrans.get();
  TransformGesture* g = gesture.get();
  if (!target || !g) return;
  Object* pivot = rotObj.get();
  if (!pivot) {
    pivot = Object::Create(kPivotName, object());
    pivot->transform().SetLocalPosition({});
    pivot->transform().SetLocalRotation({});
    // The pivot takes the target's scale before the target moves under it, so the limits below
    // apply to the character's own size and not to a factor starting at 1.
    pivot->transform().SetLocalScale(target->transform().localScale());
    target->SetParent(pivot, true);
    rotObj = pivot;
  }
  Transform& t = pivot->transform();
  switch (g->activePointers()) {
    case 1: {
      const Vector2 d = g->deltaPosition();
      // Only the larger movement counts, and a tie goes to turning. A delta of (0.1, 0.05) turns
      // by -18 degrees and does not tilt.
      if (std::fabs(d.x) >= std::fabs(d.y))
        t.Rotate(Vector3::up(), -180.0f * d.x);
      else
        t.Rotate(Vector3::right(), 90.0f * d.y);
      break;
    }
    case 2: {
      t.SetLocalScale(t.localScale() * g->deltaScale());
      // The x scale stands for all three axes. With sizeMax 2, a scale of 1.5 and a factor of 1.5
      // give 2.25, which is set back to 2.
      const float s = t.localScale().x;
      if (s > sizeMax)
        t.SetLocalScale({sizeMax, sizeMax, sizeMax});
      else if (s < sizeMin)
        t.SetLocalScale({sizeMin, sizeMin, sizeMin});
      break;
    }
    default:
      break;
  }
}

void CharTransformHandler::TransformCompletedHandler() {
  Object* target = objTrans.get();
  Object* pivot = rotObj.get();
  // A press that lifts without moving completes without any update, so there may be no pivot.
  if (!pivot) return;
  // A pivot whose character went with its stage is dropped too, so the next character's
  // gesture starts from a fresh one.
  if (target) target->SetParent(object(), true);
  // The target has to leave the pivot first, or it would be destroyed along with it.
  Destroy(pivot);
  rotObj.reset();
}

}  // namespace arbook
