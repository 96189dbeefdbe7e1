/*
 * Draws a screen into a frame buffer of the exact picture size and reads its pixels back. Render
 * gathers the frame on the calling thread, then hands the GL thread one task that binds the
 * target, draws and reads. It waits for that task, which may therefore use Render's locals by
 * reference. An empty Picture stands for a refused size or a failed drawing.
 */
#include "platform/backends/gles/gles_offscreen_screen.h"

#include <GLES3/gl3.h>

#include "platform/backends/gles/gl_thread.h"

namespace arbook::gles {

namespace {
constexpr int kMaxSide = 8192;
}  // namespace

ErrorOr<OffscreenScreen*> OffscreenScreen::Shared() {
  // Made once and kept for the process's life, like the GL thread it draws on.
  static std::string why;
  // Runs once: a failed start is remembered as null and its reason in why, so later calls give the
  // same error without trying again.
  static OffscreenScreen* shared = []() -> OffscreenScreen* {
    ErrorOr<GlThread*> gl = GlThread::Shared();
    if (!gl) {
      why = gl.error().message();
      return nullptr;
    }
    auto* screen = new OffscreenScreen(*gl);
    // Run returns only after the task has replaced this value, so started can be read straight
    // away.
    ErrorOr<void> started = Error("the GL thread did not run the start-up");
    (*gl)->Run([&] { started = screen->pass_.Start(); });
    if (!started) {
      why = started.error().message();
      return nullptr;  // its GL objects stay with the thread's context; nothing else holds it
    }
    return screen;
  }();
  if (!shared) return Error(why.empty() ? "no OpenGL ES 3 context" : why);
  return shared;
}

// Must run on the GL thread. The size is recorded only once the buffer is complete; after a
// failure it stays 0 x 0, so the next call deletes the leftovers and builds again.
bool OffscreenScreen::Target(int width, int height) {
  if (fbo_ && width == width_ && height == height_) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
  }
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = colour_ = depth_ = 0;
  width_ = height_ = 0;
  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  width_ = width;
  height_ = height;
  return true;
}

Picture OffscreenScreen::Render(Engine& engine, int width, int height, float screenWidth, float screenHeight,
                                const Picture* backdrop, std::shared_ptr<const CameraPicture> camera) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return {};
  const ScreenViewport viewport = LetterboxViewport(width, height, screenWidth, screenHeight);
  if (viewport.width <= 0) return {};
  const ScreenFrame frame = pass_.Gather(engine, viewport, width, height, backdrop, std::move(camera));
  Picture out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  bool drawn = false;
  gl_->Run([&] {
    if (!Target(width, height)) return;
    pass_.Draw(frame);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    // Also catches an error that Draw left behind, as GL keeps it until it is asked for.
    drawn = glGetError() == GL_NO_ERROR;
  });
  if (!drawn) return {};
  return out;
}

}  // namespace arbook::gles
