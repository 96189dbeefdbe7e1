#include "desktop_host.h"

#include <SDL.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>

#include "platform/engine/background_work.h"
#include "platform/engine/diagnostics.h"
#include "platform/media/microphone_service.h"
#include "platform/services/web_request.h"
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
  // The engine was given the address of a member, so the hook must come out before the host is
  // gone.
  engine_.RemoveHook(FramePhase::Render, &render_);
  // The audio output is not owned here and may play on after the host, so an empty list silences
  // it.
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

bool DesktopHost::PumpEvents() {
  bool open = true;
  const ScreenFit fit = window_.WindowFit();
  int w, h;
  window_.WindowSize(w, h);
  SDL_Event e;
  while (!input_.frameBreak() && SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_WINDOWEVENT:
        // A window shown again, resized or uncovered needs its picture again.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_CLOSE)
          wake_ = true;
        break;
      case SDL_QUIT:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
      case SDL_MOUSEWHEEL:
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_TEXTINPUT:
        wake_ = true;
        break;
      default:
        break;
    }
    if (!input_.Handle(e, fit, w, h)) open = false;
  }
  if (w <= 0 || h <= 0) {
    if (!zeroSizeSaid_) Diagnostics::Report("desktop: the window has no area; nothing is drawn until it has one");
    zeroSizeSaid_ = true;
  } else {
    zeroSizeSaid_ = false;
  }
  return open;
}

bool DesktopHost::Step(float dt) {
  wake_ = false;
  rendered_ = false;
  ++stepped_;
  engine_.Step(dt);
  // The frame has seen this frame's events: a release held back goes out for the next one.
  input_.BeginFrame();
  input_.FollowKeyboard();
  if (audio_ && audio_->open()) audio_->mixer().Submit(AudioMixer::Snapshot(engine_));
  if (rendered_) window_.Present(picture_, keepShown_ ? &shown_ : nullptr, changed_);
  return !engine_.quitRequested();
}

void DesktopHost::CloseApp() {
  // As the quit question's Yes after each screen's own way out: nothing is left half done.
  engine_.Close();
  if (audio_ && audio_->open()) audio_->mixer().Submit({});
}

bool DesktopHost::Frame(float dt) {
  if (!PumpEvents()) {
    CloseApp();
    return false;
  }
  return Step(dt);
}

namespace {

// The host's own device work in flight: a web transfer, work off the main thread, a recording.
// Its end is noticed only by a frame, so frames come while it runs.
bool DeviceWorkPending() {
  if (WebClient* web = Service<WebClient>::Get(); web && web->activeCount() > 0) return true;
  if (BackgroundWork::Pending() > 0) return true;
  if (MicrophoneService* mic = Service<MicrophoneService>::Get(); mic && mic->IsRecording()) return true;
  return false;
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

double Percentile(std::vector<double>& v, double q) {
  if (v.empty()) return 0;
  const auto k = static_cast<std::size_t>(std::min<double>(v.size() - 1, std::floor(q * (v.size() - 1) + 0.5)));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

}  // namespace

double DesktopHost::WorkDueIn() const {
  if (wake_ || DeviceWorkPending()) return 0;
  const double due = engine_.NextDueIn();
  if (due <= 0) return 0;
  if (!(engine_.timeScale > 0)) return std::numeric_limits<double>::infinity();
  return due / engine_.timeScale;
}

void DesktopHost::Report(double seconds, long long frames, long long drawn, std::vector<double>& frameMs,
                         double cpuSeconds) {
  char line[200];
  std::snprintf(line, sizeof line,
                "desktop: %.1f frames a second, %lld frames drawn, frame time p50 %.1f ms p95 %.1f ms, "
                "CPU %.3f s a second",
                frames / seconds, drawn, Percentile(frameMs, 0.5), Percentile(frameMs, 0.95), cpuSeconds / seconds);
  Diagnostics::Report(line);
}

void DesktopHost::Run(std::chrono::steady_clock::time_point until, bool report) {
  using Clock = std::chrono::steady_clock;
  using Seconds = std::chrono::duration<double>;
  const auto tick = std::chrono::duration_cast<Clock::duration>(Seconds(1.0 / kMaxFps));
  const bool bounded = until != Clock::time_point{};
  auto last = Clock::now() - tick;
  auto next = Clock::now();  // the next busy frame's place on the 60 Hz grid
  bool slept = false;        // the time since the last frame was a sleep the host chose

  auto reportFrom = Clock::now();
  long long reportFrames = 0;
  const long long reportDrawn0 = window_.presentedFrames();
  long long reportDrawn = reportDrawn0;
  double reportCpu = CpuSeconds();
  std::vector<double> frameMs;

  for (;;) {
    auto now = Clock::now();
    if (bounded && now >= until) return;
    if (report && now - reportFrom >= Seconds(kReportSeconds)) {
      const double cpu = CpuSeconds();
      Report(Seconds(now - reportFrom).count(), reportFrames, window_.presentedFrames() - reportDrawn, frameMs,
             cpu - reportCpu);
      reportFrom = now;
      reportFrames = 0;
      reportDrawn = window_.presentedFrames();
      reportCpu = cpu;
      frameMs.clear();
    }
    if (!PumpEvents()) {
      CloseApp();
      return;
    }
    double due = WorkDueIn();
    if (due > 0) {
      // Idle: nothing is drawn; wake for input, the due time, the end of a bounded run or the
      // next report, whichever comes first.
      // The engine's clock stands still while the host sleeps: its due time counts from the
      // last step, not from now, or a timed wake would be put off for ever.
      auto dueAt = Clock::time_point::max();
      if (std::isfinite(due)) dueAt = last + std::chrono::duration_cast<Clock::duration>(Seconds(due));
      auto wakeAt = dueAt;
      if (bounded) wakeAt = std::min(wakeAt, until);
      if (report) wakeAt = std::min(wakeAt, reportFrom + std::chrono::duration_cast<Clock::duration>(Seconds(kReportSeconds)));
      if (wakeAt == Clock::time_point::max()) {
        SDL_WaitEvent(nullptr);
      } else if (wakeAt > now) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now).count();
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<long long>(ms, 1 << 30)));
      }
      slept = true;
      // A wake with no work (an event that changes nothing, a report) goes back to sleep.
      if (!PumpEvents()) {
        CloseApp();
        return;
      }
      now = Clock::now();
      due = WorkDueIn();
      if (std::isfinite(due)) dueAt = last + std::chrono::duration_cast<Clock::duration>(Seconds(due));
      if (due > 0 && now + std::chrono::milliseconds(1) < dueAt) continue;
      next = now;
    } else if (now < next) {
      // Busy: the next place on the grid; input is read at the start of every frame.
      std::this_thread::sleep_until(next);
      now = Clock::now();
    }
    const auto start = now;
    float dt = std::chrono::duration<float>(start - last).count();
    // A busy frame that took long is a stall and is clamped; a sleep the host chose counts in
    // full, so that timers fall due and the speakers' clock and the frames' agree.
    if (!slept) dt = std::min(dt, kMaxFrameSeconds);
    dt = std::max(dt, 0.0f);
    last = start;
    slept = false;
    if (!Step(dt)) return;
    ++reportFrames;
    frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    next = std::max(next + tick, Clock::now() - tick);
  }
}

}  // namespace arbook::desktop
