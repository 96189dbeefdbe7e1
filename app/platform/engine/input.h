#pragma once
// Input for one frame: the device state is written by a backend (the driver, the desktop host)
// at any time; Latch() at the start of a frame turns it into what the frame sees.
#include <vector>

#include "platform/engine/math.h"

namespace arbook {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

// Tab and BackTab (Shift-Tab) move between input fields; the others are a phone's keys too.
enum class KeyCode { Back, Return, Tab, BackTab };

class Input {
 public:
  // Device side.
  void SetPointer(Vector2 position, bool down) {
    rawPointer_ = position;
    rawDown_ = down;
  }
  void SetTouches(std::vector<Vector2> positions) { rawTouches_ = std::move(positions); }
  void PressKey(KeyCode key) { rawKeys_.push_back(key); }
  // A mouse wheel's turn at the pointer, in notches (y up, away from the user); the turns
  // between two frames add up.
  void Scroll(Vector2 notches) { rawScroll_ = rawScroll_ + notches; }

  // Frame side.
  void Latch();
  Vector2 pointerPosition() const { return pointer_; }
  Vector2 pointerDelta() const { return pointerDelta_; }
  bool pointerHeld() const { return held_; }
  bool pointerWentDown() const { return wentDown_; }
  bool pointerWentUp() const { return wentUp_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) const { return touches_[i]; }
  bool GetKeyDown(KeyCode key) const;
  Vector2 scrollDelta() const { return scroll_; }
  // Nothing new since the last latch and no edge latched in it (a press, a release, a key,
  // a wheel turn, a finger that began, moved or ended): the next frame would see the same.
  bool Settled() const;

 private:
  Vector2 rawPointer_;
  bool rawDown_ = false;
  std::vector<Vector2> rawTouches_;
  std::vector<KeyCode> rawKeys_;
  Vector2 rawScroll_;

  Vector2 pointer_, pointerDelta_;
  bool held_ = false, wentDown_ = false, wentUp_ = false;
  std::vector<Touch> touches_;
  std::vector<KeyCode> keys_;
  Vector2 scroll_;
};

}  // namespace arbook
