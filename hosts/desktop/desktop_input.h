#pragma once
// Window events to the engine's input: the mouse is the primary pointer; fingers are touches,
// and the first finger drives the pointer while the mouse button is up. Escape and the "AC
// Back" key are the back key, Return the return key, Tab and Shift-Tab move between input
// fields, the wheel scrolls at the pointer; typed text and Backspace go to the input
// field the soft keyboard is open for. Positions are screen pixels, origin bottom left.
#include <SDL.h>

#include <vector>

#include "platform/engine/math.h"
#include "screen_fit.h"

namespace arbook {
class Engine;
class SoftKeyboard;
}  // namespace arbook

namespace arbook::desktop {

class DesktopInput {
 public:
  DesktopInput(Engine& engine, SoftKeyboard& keyboard) : engine_(engine), keyboard_(keyboard) {}

  // Between frames, before the next frame's events. A press and release that came within
  // one frame would cancel out in the latched state, so the release was held back; it goes
  // out now.
  void BeginFrame();
  // One event; `fit` is the screen in window coordinates, `windowW`/`windowH` the window's
  // size (fingers come in window fractions). Returns false for a quit request.
  bool Handle(const SDL_Event& e, const ScreenFit& fit, int windowW, int windowH);
  // After a frame: SDL's text input runs while the soft keyboard is open.
  void FollowKeyboard();
  // A key the frame must act on before the events after it (Tab moves the typing to another
  // field, Enter and Escape may leave the panel): the rest wait for the next frame.
  bool frameBreak() const { return frameBreak_; }

 private:
  struct Finger {
    SDL_FingerID id;
    Vector2 position;
  };
  void Press(Vector2 p);
  void Move(Vector2 p);
  void Release(Vector2 p);
  void SendTouches();

  Engine& engine_;
  SoftKeyboard& keyboard_;
  Vector2 pointer_;
  bool down_ = false;
  bool mouseDown_ = false;
  bool fingerPointer_ = false;
  SDL_FingerID pointerFinger_ = 0;
  bool pressedThisFrame_ = false;
  bool releaseHeld_ = false;
  Vector2 releaseAt_;
  std::vector<Finger> fingers_;
  bool textInput_ = false;
  bool frameBreak_ = false;
};

}  // namespace arbook::desktop
