#include "platform/backends/gles/gles_scene_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <functional>

#include "platform/backends/gles/gl_program.h"
#include "platform/backends/gles/gl_thread.h"
#include "platform/backends/gles/gles_mesh_pass.h"
#include "platform/backends/gles/gles_mesh_target.h"

namespace arbook::gles {

namespace {

const char* kBackdropVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kBackdropFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = texture(uTexture, vUv); }
)";


class GlesSceneRenderer : public SceneRenderer {
 public:
  explicit GlesSceneRenderer(GlThread* gl) : gl_(gl) {}
  ~GlesSceneRenderer() override {
    gl_->Run([this] {
      pass_.Release();
      if (backdropTexture_) glDeleteTextures(1, &backdropTexture_);
      target_.Release();
      if (backdropProgram_) glDeleteProgram(backdropProgram_);
      if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
      glFinish();
    });
  }

  ErrorOr<void> Start() {
    ErrorOr<void> started = Error("the GL thread did not run the start-up");
    gl_->Run([&] { started = StartOnGlThread(); });
    return started;
  }

  ErrorOr<void> StartOnGlThread() {
    if (ErrorOr<void> pass = pass_.Start(); !pass) return pass;
    const ErrorOr<unsigned> backdrop = LinkProgram(kBackdropVertex, kBackdropFragment);
    if (!backdrop) return backdrop.error();
    backdropProgram_ = *backdrop;
    glGenVertexArrays(1, &emptyVao_);
    return Ok();
  }

  bool drawsScene() const override { return true; }

  // Gathers what to draw on the main thread (the scene is only read there), then draws it on
  // the GL thread. Only the rectangle the scene's bounds cover is drawn and read back; the
  // rest of the frame is the backdrop, made here beside the GL work when it is a plain colour.
  Picture Render(const Camera& camera, int width, int height, const Picture* backdrop) override {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return {};
    const Color bg = camera.backgroundColor;
    MeshFrame frame = pass_.Gather(camera, width, height);
    const bool hasBackdrop = backdrop && !backdrop->empty();
    if (frame.rect.empty()) return BackdropPicture(bg, width, height, hasBackdrop ? backdrop : nullptr);

    Picture out;
    bool drawn = false;
    const Picture* shownBackdrop = nullptr;
    auto draw = [&] { drawn = Draw(frame, shownBackdrop); };
    if (hasBackdrop) {
      // The GL frame shows the backdrop under see-through colours, so it is made first.
      out = BackdropPicture(bg, width, height, backdrop);
      shownBackdrop = &out;
      gl_->Run(draw);
    } else {
      gl_->Post(draw);
      struct Waiter {
        GlThread* gl;
        ~Waiter() { gl->Wait(); }
      } waiter{gl_};
      out = BackdropPicture(bg, width, height, nullptr);
    }
    if (!drawn) return {};
    const PixelRect r = frame.rect;
    for (int y = 0; y < r.height(); ++y)
      std::copy_n(readback_.data() + static_cast<size_t>(y) * r.width(), r.width(),
                  out.pixels.data() + static_cast<size_t>(r.y0 + y) * width + r.x0);
    return out;
  }

 private:
  // The backdrop's pixels inside the frame's rectangle, drawn there.
  void DrawBackdrop(const Picture& picture, const PixelRect& r) {
    if (!backdropTexture_) glGenTextures(1, &backdropTexture_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, backdropTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, picture.width);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, r.width(), r.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture.pixels.data() + static_cast<size_t>(r.y0) * picture.width + r.x0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, r.width(), r.height());
    glUseProgram(backdropProgram_);
    glUniform1i(glGetUniformLocation(backdropProgram_, "uTexture"), 0);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

  // Draws the frame's rectangle and reads it into readback_; false when GL cannot.
  bool Draw(const MeshFrame& frame, const Picture* backdrop) {
    const PixelRect& r = frame.rect;
    if (!target_.Bind(r.width(), r.height())) return false;
    // The colour the frame around the rectangle is filled with, to the bit.
    const Color bg = Color::From32(frame.background);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (backdrop) DrawBackdrop(*backdrop, r);
    // The whole frame's viewport, moved so that the rectangle lands at the buffer's corner:
    // every pixel is drawn exactly as in a frame buffer of the screen's size.
    glViewport(-r.x0, -r.y0, frame.width, frame.height);
    pass_.Draw(frame);
    readback_.resize(static_cast<size_t>(r.width()) * r.height());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, r.width(), r.height(), GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
    return true;
  }

  GlThread* gl_;
  MeshPass pass_;
  GLuint backdropProgram_ = 0, emptyVao_ = 0, backdropTexture_ = 0;
  MeshTarget target_;
  std::vector<Color32> readback_;  // GL thread, then the main thread
};

}  // namespace

std::unique_ptr<SceneRenderer> CreateSceneRenderer(std::string* why) {
  std::string error;
  if (ErrorOr<GlThread*> gl = GlThread::Shared(); gl) {
    auto renderer = std::make_unique<GlesSceneRenderer>(*gl);
    const ErrorOr<void> started = renderer->Start();
    if (started) return renderer;
    error = started.error().message();
  } else {
    error = gl.error().message();
  }
  if (why) *why = error;
  return std::make_unique<NullSceneRenderer>(error);
}

}  // namespace arbook::gles
