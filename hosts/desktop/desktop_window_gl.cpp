#include "desktop_window_gl.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstring>

#include "hosts/common/screen_picture.h"

namespace arbook::desktop {

namespace {
// Not in the ES 3.0 headers: what a context reports once it is lost (robustness).
constexpr GLenum kContextLost = 0x0507;
}  // namespace

void WindowGl::AskForContext() {
  // EGL on X11 as well, the same way the offscreen context is made.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  // The 3D scene has a depth buffer of its own (MeshTarget); the window needs none.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

WindowGl::~WindowGl() {
  if (context_) {
    SDL_GL_MakeCurrent(window_, context_);
    if (started_) pass_.Release();
    SDL_GL_DeleteContext(context_);
  }
}

bool WindowGl::Open(SDL_Window* window, bool vsync, std::string& error) {
  window_ = window;
  context_ = SDL_GL_CreateContext(window);
  if (!context_) {
    error = std::string("no OpenGL ES 3 context for the window (") + SDL_GetError() + ")";
    return false;
  }
  if (SDL_GL_MakeCurrent(window, context_) != 0) {
    error = std::string("the window's OpenGL ES 3 context cannot be made current (") + SDL_GetError() + ")";
    return false;
  }
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
    error = std::string("the window's context is not OpenGL ES 3 (") + (version ? version : "no version") + ")";
    return false;
  }
  // Vsync where the display has it; without, the host's timer paces the frames.
  if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0 && vsync) SDL_GL_SetSwapInterval(0);
  if (const ErrorOr<void> started = pass_.Start(); !started) {
    error = "the window's GL pipeline cannot start: " + started.error().message();
    pass_.Release();
    return false;
  }
  started_ = true;
  return true;
}

void WindowGl::DrawableSize(int& width, int& height) const {
  width = height = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

bool WindowGl::Draw(Engine& engine, const gles::ScreenViewport& viewport, std::string& error) {
  // Another window's context may have been made current since (SDL keeps it cheap if not).
  if (SDL_GL_MakeCurrent(window_, context_) != 0) {
    error = std::string("the window's OpenGL context cannot be made current (") + SDL_GetError() + ")";
    return false;
  }
  int w, h;
  DrawableSize(w, h);
  const gles::ScreenFrame frame = pass_.Gather(engine, viewport, w, h, nullptr, ShownCameraPicture(engine));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  pass_.Draw(frame);
  const GLenum status = glGetError();
  if (status == GL_NO_ERROR) return true;
  char code[16];
  SDL_snprintf(code, sizeof code, "0x%04x", status);
  error = status == kContextLost ? std::string("the window's OpenGL context was lost")
                                 : std::string("the window's OpenGL failed (") + code + ")";
  return false;
}

Picture WindowGl::ReadBack() const {
  Picture picture;
  SDL_GL_MakeCurrent(window_, context_);
  int w, h;
  DrawableSize(w, h);
  if (w <= 0 || h <= 0) return picture;
  picture.width = w;
  picture.height = h;
  picture.pixels.resize(static_cast<std::size_t>(w) * h);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL's rows run from the bottom, like a picture's.
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
  return picture;
}

void WindowGl::Swap() {
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SwapWindow(window_);
}

}  // namespace arbook::desktop
