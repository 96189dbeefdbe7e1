#include "desktop_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "platform/engine/diagnostics.h"
#include "hosts/common/screen_picture.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_renderer.h"

namespace arbook::desktop {

DesktopHost::DesktopHost(Engine& engine, DesktopWindow& window, AudioOutput* audio)
    : engine_(engine), window_(window), audio_(audio), events_(engine), layout_(engine), input_(engine, keyboard_) {
  engine_.AddHook(FramePhase::Render, &render_);
}

DesktopHost::~DesktopHost() {
  engine_.RemoveHook(FramePhase::Render, &render_);
  if (audio_ && audio_->open()) audio_->mixer().Submit({});
  SDL_StopTextInput();
}

void DesktopHost::RenderHook::Run() {
  // On GL the whole frame is drawn where it is shown, at the window's size; the CPU way
  // below is for windows without GL (or whose GL failed, which DrawScreen reports).
  if (host.window_.DrawScreen(host.engine_)) {
    host.changed_ = true;
    host.rendered_once_ = false;
    host.rendered_ = true;
    return;
  }
  // Drawing the whole screen on the CPU is the frame's largest cost; a screen that has not
  // changed since the last frame is shown again as it is.
  // A 3D scene (a main camera) moves every frame, so it is drawn every frame, under the UI.
  UiRenderer renderer(host.engine_);
  const bool scene = Camera::main() != nullptr;
  const std::uint64_t signature = renderer.Signature();
  host.changed_ = scene || !host.rendered_once_ || signature != host.signature_;
  if (host.changed_) {
    const Vector2 size = Canvas::defaultScreenSize();
    host.picture_ = scene ? RenderScreen(host.engine_, static_cast<int>(std::lround(size.x)),
                                         static_cast<int>(std::lround(size.y)))
                          : renderer.Render();
  }
  host.signature_ = signature;
  host.rendered_once_ = true;
  host.rendered_ = true;
}

bool DesktopHost::Frame(float dt) {
  bool open = true;
  input_.BeginFrame();
  const ScreenFit fit = window_.WindowFit();
  int w, h;
  window_.WindowSize(w, h);
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (!input_.Handle(e, fit, w, h)) open = false;
  if (!open) return false;

  rendered_ = false;
  engine_.Step(dt);
  input_.FollowKeyboard();
  if (audio_ && audio_->open()) audio_->mixer().Submit(AudioMixer::Snapshot(engine_));
  if (rendered_) window_.Present(picture_, keepShown_ ? &shown_ : nullptr, changed_);
  return !engine_.quitRequested();
}

void DesktopHost::Run() {
  using Clock = std::chrono::steady_clock;
  const auto minFrame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kMaxFps));
  auto last = Clock::now() - minFrame;
  auto reportFrom = Clock::now();
  long long reportFrames = 0;
  for (;;) {
    const auto start = Clock::now();
    const float dt = std::clamp(std::chrono::duration<float>(start - last).count(), 0.0f, kMaxFrameSeconds);
    last = start;
    if (!Frame(dt)) return;
    if (++reportFrames == 600) {
      const double seconds = std::chrono::duration<double>(Clock::now() - reportFrom).count();
      Diagnostics::Report("desktop: " + std::to_string(reportFrames / seconds) + " frames a second");
      reportFrom = Clock::now();
      reportFrames = 0;
    }
    const auto due = start + minFrame;
    if (Clock::now() < due) std::this_thread::sleep_until(due);
  }
}

}  // namespace arbook::desktop
