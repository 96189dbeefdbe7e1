/*
 * Shows the app's screen in an SDL window, by GL where that works and otherwise through an SDL
 * renderer and a streaming texture. Open picks the way; each frame DrawScreen draws on GL or
 * returns false so that the caller draws a picture, and Present then shows the result. A GL
 * failure while drawing switches to the renderer for good. WindowFit and OutputFit place the same
 * screen in window coordinates and in output pixels.
 */
#include "desktop_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "desktop_window_gl.h"
#include "platform/engine/diagnostics.h"

namespace arbook::desktop {

namespace {

// Unset, empty and "0" leave GL on; anything else turns it off, even "false".
bool GlTurnedOff() {
  const char* off = std::getenv("ARBOOK_NO_GL");
  return off && *off && std::string(off) != "0";
}

}  // namespace

DesktopWindow::DesktopWindow() = default;

// Released in reverse order of dependence: the GL side and the renderer both belong to the window,
// and the window to the video subsystem.
DesktopWindow::~DesktopWindow() {
  gl_.reset();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On failure, what was already opened stays in the members for the destructor to release.
bool DesktopWindow::Open(const WindowConfig& config, std::string& error) {
  config_ = config;
  // Touches are handled as touches; SDL must not turn them into mouse clicks as well.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  video_ = true;
  // SDL falls back to a driver without a screen when it finds none; that is no display,
  // unless someone asked for it by name (tests do).
  const char* driver = SDL_GetCurrentVideoDriver();
  // The hint may be a list, so the driver's name is searched for inside it: "x11,dummy" asks for
  // "dummy" too.
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0) &&
      !(asked && SDL_strcasestr(asked, driver))) {
    error = std::string("no screen to show a window on (SDL found only its \"") + driver + "\" driver)";
    return false;
  }
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // An empty reason means GL is still to be tried; whatever fails below fills it in for the
  // report.
  std::string why = GlTurnedOff() ? "OpenGL is turned off (ARBOOK_NO_GL)" : "";
  if (why.empty()) {
    // SDL reads the GL attributes when it creates the window, so they are asked for first.
    WindowGl::AskForContext();
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                               config.height, flags | SDL_WINDOW_OPENGL);
    if (!window_) why = std::string("no OpenGL window (") + SDL_GetError() + ")";
    if (window_) {
      auto gl = std::make_unique<WindowGl>();
      if (gl->Open(window_, config.vsync, why)) {
        gl_ = std::move(gl);
      } else {
        // The GL side goes before the window it was opened on. That window was made for OpenGL, so
        // a plain one is created below.
        gl.reset();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
      }
    }
  }
  if (!gl_) Diagnostics::Report("window: " + why + "; the screen is drawn on the CPU");
  if (!gl_) {
    // SDL's renderer may use GL itself; it must not inherit the attributes asked for above.
    SDL_GL_ResetAttributes();
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                               config.height, flags);
    if (!window_) {
      error = SDL_GetError();
      return false;
    }
  }
  SDL_SetWindowMinimumSize(window_, 90, 160);
  if (!gl_ && !OpenRenderer(error)) return false;
  // Text input runs only while the app's keyboard is open.
  SDL_StopTextInput();
  return true;
}

// Leaves either both renderer_ and texture_ set or neither, so Present need only check the
// renderer. The second try is SDL's software renderer, without vsync. The texture has the app's
// screen size, not the window's; copying it to the window scales it.
bool DesktopWindow::OpenRenderer(std::string& error) {
  Uint32 flags = config_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  renderer_ = SDL_CreateRenderer(window_, -1, flags);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = SDL_GetError();
    return false;
  }
  // RGBA32 is R, G, B, A in memory, like Color32.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, config_.screenWidth,
                               config_.screenHeight);
  if (!texture_) {
    error = SDL_GetError();
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return false;
  }
  return true;
}

// The window stays; only what draws into it changes. The GL side must be gone before a renderer is
// created on the same window. If that fails too, both are null and Present returns false.
void DesktopWindow::FallBackToCpu(const std::string& why) {
  gl_.reset();
  SDL_GL_ResetAttributes();
  std::string error;
  if (OpenRenderer(error))
    Diagnostics::Report("window: " + why + "; the screen is drawn on the CPU from now on");
  else
    Diagnostics::Report("window: " + why + "; and SDL's renderer cannot start either (" + error + ")");
}

// False means nothing was drawn on GL and the caller must supply a picture to Present. That holds
// in the very frame GL fails, since the fallback has already run by then.
bool DesktopWindow::DrawScreen(Engine& engine) {
  if (!gl_) return false;
  const ScreenFit fit = OutputFit();
  int w = 0, h = 0;
  gl_->DrawableSize(w, h);
  gles::ScreenViewport vp;
  vp.screenWidth = static_cast<float>(config_.screenWidth);
  vp.screenHeight = static_cast<float>(config_.screenHeight);
  if (fit.scale > 0) {
    // The same rectangle the input maps through, with GL's origin at the bottom left.
    vp.x = static_cast<int>(std::lround(fit.x));
    // A very narrow window could round a side down to 0; at least one pixel is kept.
    vp.width = std::max(1, static_cast<int>(std::lround(fit.width)));
    vp.height = std::max(1, static_cast<int>(std::lround(fit.height)));
    // With h 1001, fit.y 20.5 and a height of 960, the top margin rounds to 21 and y becomes 1001
    // - 21 - 960 = 20.
    vp.y = h - static_cast<int>(std::lround(fit.y)) - vp.height;
  }
  std::string why;
  if (gl_->Draw(engine, vp, why)) return true;
  FallBackToCpu(why);
  return false;
}

// The count lives in the GL side, so it is 0 again after a fallback.
std::uint64_t DesktopWindow::gpuUploads() const { return gl_ ? gl_->uploads() : 0; }

// On GL the frame is already in the back buffer and the picture is not used. On the CPU way a
// picture of another size than the texture is not uploaded, and the texture keeps its last
// content.
bool DesktopWindow::Present(const Picture& picture, Picture* shown, bool changed) {
  if (gl_) {
    // Read before swapping: after it the back buffer's content is undefined.
    if (shown) *shown = gl_->ReadBack();
    gl_->Swap();
    ++presented_;
    return true;
  }
  if (!renderer_) return false;
  // An unchanged picture is already in the texture; only the window is drawn again.
  if (changed && picture.width == config_.screenWidth && picture.height == config_.screenHeight &&
      picture.pixels.size() == static_cast<std::size_t>(picture.width) * picture.height) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
      // The pitch may be larger than a row's bytes, so rows are copied one at a time. For a height
      // of 960, texture row 0 takes picture row 959.
      const std::size_t row = static_cast<std::size_t>(picture.width) * sizeof(Color32);
      // The picture's row 0 is the bottom; the texture's is the top.
      for (int y = 0; y < picture.height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * pitch,
                    picture.pixels.data() + static_cast<std::size_t>(picture.height - 1 - y) * picture.width, row);
      SDL_UnlockTexture(texture_);
    }
  }
  // Black fills the margins around the fitted screen, which the copy below does not cover.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const ScreenFit fit = OutputFit();
  if (fit.scale > 0) {
    SDL_Rect dst{static_cast<int>(std::lround(fit.x)), static_cast<int>(std::lround(fit.y)),
                 static_cast<int>(std::lround(fit.width)), static_cast<int>(std::lround(fit.height))};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  }
  // Read before presenting: after it the back buffer's content is undefined.
  if (shown) *shown = ReadBack();
  SDL_RenderPresent(renderer_);
  ++presented_;
  return true;
}

// Gives 0 by 0 without a window, which the host treats as a window with no area.
void DesktopWindow::WindowSize(int& w, int& h) const {
  w = h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
}

// For input, in the units of SDL's mouse events. On a high-DPI display these differ from
// OutputFit's pixels: a window 540 wide may have 1080 pixels across.
ScreenFit DesktopWindow::WindowFit() const {
  int w, h;
  WindowSize(w, h);
  return ScreenFit::For(static_cast<float>(w), static_cast<float>(h),
                        {static_cast<float>(config_.screenWidth), static_cast<float>(config_.screenHeight)});
}

ScreenFit DesktopWindow::OutputFit() const {
  int w = 0, h = 0;
  if (gl_)
    gl_->DrawableSize(w, h);
  else if (renderer_)
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  return ScreenFit::For(static_cast<float>(w), static_cast<float>(h),
                        {static_cast<float>(config_.screenWidth), static_cast<float>(config_.screenHeight)});
}

// Reads the whole output, margins included, so the size is the window's in pixels and not the
// app's screen. Any failure gives an empty picture. SDL delivers the top row first; the copy turns
// it so that row 0 is the bottom, as in other pictures.
Picture DesktopWindow::ReadBack() const {
  Picture picture;
  int w = 0, h = 0;
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return picture;
  std::vector<Color32> top(static_cast<std::size_t>(w) * h);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, top.data(), w * static_cast<int>(sizeof(Color32))) != 0)
    return picture;
  picture.width = w;
  picture.height = h;
  picture.pixels.resize(top.size());
  for (int y = 0; y < h; ++y)
    std::memcpy(picture.pixels.data() + static_cast<std::size_t>(y) * w, top.data() + static_cast<std::size_t>(h - 1 - y) * w,
                static_cast<std::size_t>(w) * sizeof(Color32));
  return picture;
}

}  // namespace arbook::desktop
