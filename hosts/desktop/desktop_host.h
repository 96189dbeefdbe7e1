#pragma once
// The desktop frame loop: window events to the input, one Engine::Step (which takes in what the
// microphone captured), the playing sources to the speakers, and the screen drawn in the
// frame's render phase (by the window's GL pipeline, or where the window has no GL by the CPU
// into a picture) shown in the window. The loop ends when the window closes (the app first
// leaves its screen as its back button would: Engine::Close) or the app quits.
//
// Run() draws only what changed: while the engine has nothing due (Engine::NextDueIn), no input
// came and no device work is in flight, it sleeps in SDL's event wait until input or the due
// time and presents nothing. Busy frames come on a steady 60 Hz grid (vsync, where the display
// has it, holds the present to the display's own beat within that).
#include <chrono>
#include <memory>
#include <vector>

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
  // Frames with the measured frame time until Frame returns false: a busy frame's at most
  // kMaxFrameSeconds, at most kMaxFps a second; after a sleep the host chose, the whole sleep.
  // `until`, when set, ends the loop at that time (tests); `report` every kReportSeconds
  // writes the frame figures to Diagnostics (--verbose).
  void Run(std::chrono::steady_clock::time_point until = {}, bool report = false);

  // Seconds of wall time until a frame has work: 0 at once; infinity when nothing is due.
  double WorkDueIn() const;
  long long steppedFrames() const { return stepped_; }

  static constexpr float kMaxFrameSeconds = 0.1f;
  static constexpr int kMaxFps = 60;
  static constexpr double kReportSeconds = 2;

  EventSystem& events() { return events_; }
  DesktopWindow& window() { return window_; }
  // With it set, each frame's window content is read back into this picture (for tests).
  void KeepShown(bool on) { keepShown_ = on; }
  const Picture& shown() const { return shown_; }

 private:
  // Reads every waiting window event; false when the window is being closed. Sets wake_ for
  // an event that the app must see or that asks for a new picture.
  bool PumpEvents();
  bool Step(float dt);
  // The window's close button: the app leaves as its back button would, then quits.
  void CloseApp();
  void Report(double seconds, long long frames, long long drawn, std::vector<double>& frameMs, double cpuSeconds);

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
  bool wake_ = true;  // input or a window change since the last frame
  bool zeroSizeSaid_ = false;
  long long stepped_ = 0;
};

}  // namespace arbook::desktop
