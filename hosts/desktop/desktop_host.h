#pragma once
// The desktop frame loop: window events to the input, one Engine::Step (which takes in what the
// microphone captured), the playing sources to the speakers, and the screen drawn in the
// frame's render phase (by the window's GL pipeline, or where the window has no GL by the CPU
// into a picture) shown in the window. The loop ends when the window
// closes or the app quits.
#include <memory>

#include "audio_output.h"
#include "desktop_input.h"
#include "desktop_keyboard.h"
#include "desktop_window.h"
#include "platform/engine/engine.h"
#include "platform/engine/service.h"
#include "platform/media/microphone_poll_hook.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_layout.h"

namespace arbook::desktop {

class DesktopHost {
 public:
  // `window` is open; `audio` may be null or closed (silent).
  DesktopHost(Engine& engine, DesktopWindow& window, AudioOutput* audio);
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // One frame of `dt` seconds; false once the window was closed or the app asked to quit.
  bool Frame(float dt);
  // Frames with the measured frame time (at most kMaxFrameSeconds, at most kMaxFps a second)
  // until Frame returns false.
  void Run();

  static constexpr float kMaxFrameSeconds = 0.1f;
  static constexpr int kMaxFps = 60;

  EventSystem& events() { return events_; }
  // With it set, each frame's window content is read back into this picture (for tests).
  void KeepShown(bool on) { keepShown_ = on; }
  const Picture& shown() const { return shown_; }

 private:
  struct RenderHook : FrameHook {
    explicit RenderHook(DesktopHost& h) : host(h) {}
    void Run() override;
    DesktopHost& host;
  };

  Engine& engine_;
  DesktopWindow& window_;
  AudioOutput* audio_;
  // Installed for the host's lifetime; the event system below may still close it as it goes.
  DesktopKeyboard keyboard_;
  ScopedService<SoftKeyboard> keyboardSlot_{keyboard_};
  EventSystem events_;
  UiLayout layout_;
  DesktopInput input_;
  MicrophonePollHook microphone_{engine_};
  RenderHook render_{*this};
  Picture picture_;
  bool rendered_ = false;
  bool rendered_once_ = false;
  bool changed_ = true;           // the picture differs from the one the window holds
  std::uint64_t signature_ = 0;  // of the last picture drawn
  bool keepShown_ = false;
  Picture shown_;
};

}  // namespace arbook::desktop
