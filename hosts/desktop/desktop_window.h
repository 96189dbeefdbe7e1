#pragma once
// The window: SDL video and a resizable window. Where it gets an OpenGL ES 3 context the
// screen is drawn into it by the GL pipeline at the window's own size (DrawScreen, then
// Present); otherwise (no GL, ARBOOK_NO_GL set, or GL lost on the way, which the diagnostics
// channel is told) by SDL's renderer from a picture the CPU drew, one streaming texture the
// size of the app's screen letterboxed into the window.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/picture_codec.h"
#include "screen_fit.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace arbook {
class Engine;
}

namespace arbook::desktop {

class WindowGl;

struct WindowConfig {
  int width = 540;
  int height = 960;
  int screenWidth = 1080;
  int screenHeight = 1920;
  bool vsync = true;
  std::string title = "arbook";
};

class DesktopWindow {
 public:
  DesktopWindow();
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // False with SDL's reason when there is no display (or the window cannot be made).
  bool Open(const WindowConfig& config, std::string& error);
  bool open() const { return renderer_ != nullptr || gl_ != nullptr; }

  // Whether the screen is drawn by GL (DrawScreen) rather than from a CPU picture.
  bool drawsOnGl() const { return gl_ != nullptr; }
  // GL: draws the engine's screen into the back buffer. False when the window does not draw
  // on GL (any more: a GL failure here falls back to the CPU renderer for good).
  bool DrawScreen(Engine& engine);
  // Texture, glyph, camera and mesh uploads the GL pipeline has made: the same figure after a
  // frame as before it means nothing new had to be uploaded (0 without GL).
  std::uint64_t gpuUploads() const;

  // GL: shows the back buffer DrawScreen drew (the picture is not used). Otherwise uploads
  // the picture (row 0 at the bottom) and shows it; a picture of another size than the
  // screen is not shown. With `shown`, what the window shows is read back into it, row 0 at
  // the bottom (empty when it cannot be read).
  bool Present(const Picture& picture, Picture* shown = nullptr, bool changed = true);
  long long presentedFrames() const { return presented_; }

  // Where the screen sits, in window coordinates (what mouse and touch events use) and in
  // the renderer's pixels (which differ on a high-density display).
  ScreenFit WindowFit() const;
  ScreenFit OutputFit() const;
  void WindowSize(int& w, int& h) const;

  SDL_Window* window() const { return window_; }

 private:
  Picture ReadBack() const;
  bool OpenRenderer(std::string& error);
  void FallBackToCpu(const std::string& why);

  WindowConfig config_;
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::unique_ptr<WindowGl> gl_;
  long long presented_ = 0;
};

}  // namespace arbook::desktop
