#pragma once
// The window: SDL video, a resizable window, its renderer and one streaming texture the size
// of the app's screen. Present() shows a picture of the screen letterboxed into the window.
#include <string>

#include "platform/media/picture_codec.h"
#include "screen_fit.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace arbook::desktop {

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
  DesktopWindow() = default;
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // False with SDL's reason when there is no display (or the window cannot be made).
  bool Open(const WindowConfig& config, std::string& error);
  bool open() const { return renderer_ != nullptr; }

  // Uploads the picture (row 0 at the bottom) and shows it; a picture of another size than
  // the screen is not shown. With `shown`, what the window shows is read back into it, row 0
  // at the bottom (empty when the renderer cannot read).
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

  WindowConfig config_;
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  long long presented_ = 0;
};

}  // namespace arbook::desktop
