#pragma once
// A tap as a finger gives it, for every screen fixture: the pointer down in one frame and up in
// the next, at a point or at the centre of an object's screen rectangle, then `framesAfter`
// frames more for screens whose click-bound actions run in the frame after the click.
#include <gtest/gtest.h>

#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"

namespace arbook::test {

template <class StepFrame>
void TapAt(Input& input, Vector2 point, StepFrame&& step, int framesAfter = 0) {
  input.SetPointer(point, true);
  step();
  input.SetPointer(point, false);
  step();
  for (int i = 0; i < framesAfter; ++i) step();
}

// A missing object, or one without a rectangle to tap, fails the test and taps nothing.
template <class StepFrame>
void TapObject(Input& input, Object* obj, StepFrame&& step, int framesAfter = 0) {
  ASSERT_NE(obj, nullptr);
  ASSERT_NE(RectTransformOf(obj), nullptr) << obj->name << " has no rectangle";
  TapAt(input, RectTransformOf(obj)->ScreenRect().center(), step, framesAfter);
}

}  // namespace arbook::test
