#pragma once
// TransformGesture: the multi-touch gesture package's one gesture. It follows the engine's
// touches (the primary pointer counts as one touch when no touch is down, so a mouse drags
// too) and turns them into updates of a transform: the movement of the pointers' centre and,
// with two pointers, the change of their distance as a scale factor.
//
// What counts as one gesture: it begins when a pointer goes down away from the interface (a
// press on a button or the joystick is the interface's, and the gesture stays idle until
// every pointer has lifted) and it ends when the last pointer lifts. Each frame with a
// change while it runs is one update (`transformed`); the end is `transformCompleted`.
// A change in the number of pointers starts a new baseline, so a finger added or lifted
// never shows as a jump.
//
// Units: movement is in the package's local units, fractions of the screen's width (a drag
// across half the width is 0.5 in x); y grows upward like the screen's pixels.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/event.h"

namespace arbook {

class TransformGesture : public Component {
 public:
  const char* Kind() const override { return "TransformGesture"; }

  Event<> transformed;
  Event<> transformCompleted;

  // Pointers taking part in the running gesture (0 while idle).
  int activePointers() const { return wheel_ ? 2 : running_ ? static_cast<int>(last_.size()) : 0; }
  // The centre's movement in this update, local units.
  Vector2 deltaPosition() const { return delta_; }
  // The ratio of the two pointers' distance now to the distance at the last update (1 unless
  // two pointers moved apart or together).
  float deltaScale() const { return scale_; }
  bool running() const { return running_; }

  // One frame of pointers in screen pixels, as OnFrame reads them from the engine's input;
  // `overUi` says whether a pointer that just went down landed on the interface.
  void Feed(const std::vector<Vector2>& pointers, bool overUi, float screenWidth);
  // A desktop's wheel away from the interface while no pointer is down: a two-pointer update
  // scaling by kWheelScale a notch (y up grows), begun and completed at once.
  void Wheel(float notches);
  static constexpr float kWheelScale = 1.1f;

 protected:
  void OnFrame() override;

 private:
  std::vector<Vector2> last_;
  bool running_ = false;
  bool blocked_ = false;  // pressed on the interface: ignore until every pointer lifts
  bool wheel_ = false;    // in a wheel's update
  Vector2 delta_{};
  float scale_ = 1;
};

}  // namespace arbook
