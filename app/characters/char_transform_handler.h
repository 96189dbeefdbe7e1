#pragma once
// CharTransformHandler: on the character container, it lets the user turn, tilt and scale the
// character standing there with the container's TransformGesture. During a gesture the
// character hangs under a temporary pivot "rotTemp" (at the container's origin, carrying the
// character's scale), which the gesture turns and scales; when the gesture completes the
// character goes back under the container keeping its new placement and the pivot goes.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/ui/event.h"

namespace arbook {

class TransformGesture;

class CharTransformHandler : public Component {
 public:
  const char* Kind() const override { return "CharTransformHandler"; }
  static constexpr const char* kPivotName = "rotTemp";

  // The character instance's object the gestures act on; none until an instance made under
  // the character container claims it (CharacterCellController::TransApply).
  Ref<Object> objTrans;
  float sizeMin = 0.5f;
  float sizeMax = 2.0f;
  Ref<TransformGesture> gesture;
  // "rotTemp" while a gesture runs, none otherwise.
  Ref<Object> rotObj;

  // One update of a running gesture, and its end.
  void TransformedHandler();
  void TransformCompletedHandler();

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  ListenerId transformedId_ = 0;
  ListenerId completedId_ = 0;
};

}  // namespace arbook
