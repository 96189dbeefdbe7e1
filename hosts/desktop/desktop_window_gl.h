#pragma once
// WindowGl: the window's OpenGL ES 3 context (SDL's) and the screen drawn into it by the GL
// pipeline (backends/gles ScreenPass) at the window's own pixel size, letterboxed to the
// screen's aspect: sharp at any window size. Everything runs on the main thread, which owns
// the context.
#include <cstdint>
#include <string>

#include "platform/backends/gles/gles_screen_pass.h"
#include "platform/media/picture_codec.h"

struct SDL_Window;

namespace arbook {
class Engine;
}

namespace arbook::desktop {

class WindowGl {
 public:
  // The context attributes to ask for; they must be set before the window is made.
  static void AskForContext();

  WindowGl() = default;
  ~WindowGl();
  WindowGl(const WindowGl&) = delete;
  WindowGl& operator=(const WindowGl&) = delete;

  // False with the reason when the window (made with SDL_WINDOW_OPENGL) gets no OpenGL ES 3
  // context or the pipeline cannot start on it.
  bool Open(SDL_Window* window, bool vsync, std::string& error);

  // Draws the frame into the back buffer, the screen at the viewport's rectangle of the
  // drawable (origin bottom left). False, with the reason, when GL failed (a lost context,
  // no memory): the caller falls back.
  bool Draw(Engine& engine, const gles::ScreenViewport& viewport, std::string& error);
  // What the back buffer holds, row 0 at the bottom.
  Picture ReadBack() const;
  void Swap();

  void DrawableSize(int& width, int& height) const;
  std::uint64_t uploads() const { return pass_.uploads(); }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  gles::ScreenPass pass_;
  bool started_ = false;
};

}  // namespace arbook::desktop
