/*
 * Turns SDL events into pointer, touch, scroll, key and text calls on the engine's input. Handle
 * sorts the events; mouse and finger share one pointer through Press, Move and Release, and
 * fingerPointer_ decides which of the two drives it. The host pumps events, steps the engine, then
 * calls BeginFrame and FollowKeyboard, in that order. State latched while pumping is therefore
 * seen by one step before BeginFrame changes it.
 */
#include "desktop_input.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/soft_keyboard.h"

namespace arbook::desktop {

namespace {

// A window pixel's centre in screen pixels.
Vector2 AtPixel(const ScreenFit& fit, int x, int y) { return fit.ToScreen(x + 0.5f, y + 0.5f); }

}  // namespace

// Runs after the engine's step, so that step has seen the pointer down before a held release lifts
// it. Clearing frameBreak_ lets the host read the events left in SDL's queue.
void DesktopInput::BeginFrame() {
  pressedThisFrame_ = false;
  frameBreak_ = false;
  if (!releaseHeld_) return;
  releaseHeld_ = false;
  down_ = false;
  pointer_ = releaseAt_;
  engine_.input().SetPointer(pointer_, false);
}

// While a release is held, presses and moves are ignored, so the step sees the first press where
// it landed.
void DesktopInput::Press(Vector2 p) {
  if (releaseHeld_) return;
  pointer_ = p;
  down_ = true;
  pressedThisFrame_ = true;
  engine_.input().SetPointer(p, true);
}

void DesktopInput::Move(Vector2 p) {
  if (releaseHeld_) return;
  pointer_ = p;
  engine_.input().SetPointer(p, down_);
}

// Down at A and up at B within one frame: the step sees A pressed, then BeginFrame sends the
// release at B. Without a press there is nothing to release.
void DesktopInput::Release(Vector2 p) {
  if (!down_ || releaseHeld_) return;
  if (pressedThisFrame_) {
    releaseHeld_ = true;
    releaseAt_ = p;
    return;
  }
  pointer_ = p;
  down_ = false;
  engine_.input().SetPointer(p, false);
}

// Sends the complete list each time, in the order the fingers landed; it is empty once the last
// one lifts.
void DesktopInput::SendTouches() {
  std::vector<Vector2> positions;
  positions.reserve(fingers_.size());
  for (const Finger& f : fingers_) positions.push_back(f.position);
  engine_.input().SetTouches(std::move(positions));
}

bool DesktopInput::Handle(const SDL_Event& e, const ScreenFit& fit, int windowW, int windowH) {
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      // Tracked even while a finger has the pointer, so that a finger landing later cannot take it
      // from a held button.
      mouseDown_ = true;
      if (!fingerPointer_) Press(AtPixel(fit, e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = false;
      if (!fingerPointer_) Release(AtPixel(fit, e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || fingerPointer_) break;
      Move(AtPixel(fit, e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // Notches, y away from the user; a "natural" (flipped) wheel is turned back.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      engine_.input().Scroll({flip * e.wheel.preciseX, flip * e.wheel.preciseY});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Fingers come as fractions of the window: 0.5 in a window 540 wide is 270.
      const Vector2 p = fit.ToScreen(e.tfinger.x * windowW, e.tfinger.y * windowH);
      auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == e.tfinger.fingerId; });
      if (e.type == SDL_FINGERDOWN) {
        if (it == fingers_.end()) fingers_.push_back({e.tfinger.fingerId, p});
        // Only a finger that lands alone takes the pointer; one that stays after the first lifts
        // does not inherit it.
        if (fingers_.size() == 1 && !mouseDown_) {
          fingerPointer_ = true;
          pointerFinger_ = e.tfinger.fingerId;
          Press(p);
        }
      } else if (e.type == SDL_FINGERMOTION) {
        if (it != fingers_.end()) it->position = p;
        if (fingerPointer_ && pointerFinger_ == e.tfinger.fingerId) Move(p);
      } else {
        if (it != fingers_.end()) fingers_.erase(it);
        if (fingerPointer_ && pointerFinger_ == e.tfinger.fingerId) {
          fingerPointer_ = false;
          Release(p);
        }
      }
      SendTouches();
      break;
    }
    case SDL_KEYDOWN: {
      const SDL_Keycode key = e.key.keysym.sym;
      // Handled before the repeat check, so holding Backspace keeps deleting; the keys below act
      // once per press.
      if (key == SDLK_BACKSPACE) {
        if (InputField* field = keyboard_.target()) field->DeleteBackward();
        break;
      }
      if (e.key.repeat) break;
      // The host stops polling as soon as this is true, so a later key cannot reset it within the
      // same frame.
      frameBreak_ = key == SDLK_ESCAPE || key == SDLK_AC_BACK || key == SDLK_RETURN || key == SDLK_KP_ENTER ||
                    key == SDLK_TAB;
      if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) engine_.input().PressKey(KeyCode::Back);
      if (key == SDLK_RETURN || key == SDLK_KP_ENTER) engine_.input().PressKey(KeyCode::Return);
      if (key == SDLK_TAB) engine_.input().PressKey((e.key.keysym.mod & KMOD_SHIFT) ? KeyCode::BackTab : KeyCode::Tab);
      break;
    }
    case SDL_TEXTINPUT:
      if (InputField* field = keyboard_.target()) field->InsertText(e.text.text);
      break;
    default:
      break;
  }
  return true;
}

void DesktopInput::FollowKeyboard() {
  // SDL is called only when the wish changes. An open keyboard whose field is gone counts as
  // closed.
  const bool want = keyboard_.visible() && keyboard_.target();
  if (want == textInput_) return;
  textInput_ = want;
  if (want)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

}  // namespace arbook::desktop
