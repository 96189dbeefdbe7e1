#pragma once
// OffscreenScreen: the screen drawn by ScreenPass on the GL thread's context (EGL without a
// surface) into a frame buffer of the asked size and read back into a picture, for the
// driver's screenshots and the tests. The UI's screen (the canvas's size) is fitted to the
// picture's size; the picture is drawn at its own size, not drawn large and shrunk.
#include <memory>
#include <string>

#include "platform/backends/gles/gles_screen_pass.h"
#include "platform/media/picture_codec.h"

namespace arbook::gles {

class GlThread;

class OffscreenScreen {
 public:
  // The process's one offscreen screen (never null), or why OpenGL ES 3 cannot start.
  static ErrorOr<OffscreenScreen*> Shared();

  // The frame at width x height, the UI's screen being screenWidth x screenHeight; empty for
  // a size that is not positive or larger than the GL allows.
  Picture Render(Engine& engine, int width, int height, float screenWidth, float screenHeight,
                 const Picture* backdrop, std::shared_ptr<const CameraPicture> camera);

  std::uint64_t uploads() const { return pass_.uploads(); }
  int lastUiDraws() const { return pass_.lastUiDraws(); }

 private:
  explicit OffscreenScreen(GlThread* gl) : gl_(gl) {}
  bool Target(int width, int height);

  GlThread* gl_;
  ScreenPass pass_;
  unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace arbook::gles
