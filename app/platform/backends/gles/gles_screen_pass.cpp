/*
 * Composes a screen image in layers: black bars, background colour, backdrop, meshes, UI quads.
 * Gather turns the engine's state into a ScreenFrame without GL drawing of its own, and Draw then
 * works from that frame alone, so the two can run on different threads. Start must have succeeded
 * before Draw, and Release drops the GL objects. The backdrop texture outlives a frame;
 * shownCamera_, shownSerial_ and keptCamera_ record which camera picture it holds, and
 * DrawBackdrop uses them to skip repeated uploads.
 */
#include "platform/backends/gles/gles_screen_pass.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "platform/backends/gles/gl_program.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"

namespace arbook::gles {

namespace {

// Needs no vertex buffer: gl_VertexID 0 to 3 gives the corners (0,0), (1,0), (0,1), (1,1), in the
// order the four-vertex triangle strip in DrawBackdrop expects.
const char* kBackdropVertex = R"(#version 300 es
uniform vec4 uRect;  // the picture's corners in clip space
uniform float uFlip;  // 1: the picture's rows run from the top
out vec2 vUv;
void main() {
  vec2 p = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vUv = vec2(p.x, mix(p.y, 1.0 - p.y, uFlip));
  gl_Position = vec4(mix(uRect.xy, uRect.zw, p), 0.0, 1.0);
}
)";

// Alpha is written as 1 whatever the picture holds, so the backdrop covers the background colour
// entirely.
const char* kBackdropFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 outColour;
void main() { outColour = vec4(texture(uTexture, vUv).rgb, 1.0); }
)";

}  // namespace

// The smaller of the two scales makes both sides fit. A 400 x 300 screen in a 1000 x 600 buffer
// has scales 2.5 and 2, so it becomes 800 x 600 at x = 100, y = 0.
ScreenViewport LetterboxViewport(int width, int height, float screenWidth, float screenHeight) {
  ScreenViewport vp;
  vp.screenWidth = screenWidth;
  vp.screenHeight = screenHeight;
  // Written as !(x > 0) so that NaN is turned away too, before the divisions below.
  if (width <= 0 || height <= 0 || !(screenWidth > 0) || !(screenHeight > 0)) return vp;
  const float s = std::min(width / screenWidth, height / screenHeight);
  // Rounding could give 0 for a very thin screen; the clamp keeps at least one pixel and stays
  // inside the buffer.
  vp.width = std::clamp(static_cast<int>(std::lround(screenWidth * s)), 1, width);
  vp.height = std::clamp(static_cast<int>(std::lround(screenHeight * s)), 1, height);
  // An odd leftover pixel goes to the far side: 5 spare columns leave 2 before the rectangle and 3
  // after it.
  vp.x = (width - vp.width) / 2;
  vp.y = (height - vp.height) / 2;
  return vp;
}

// Stops at the first part that fails and hands back its error. The sampler's unit is stored in the
// program, so setting it once here is enough for every later draw.
ErrorOr<void> ScreenPass::Start() {
  if (ErrorOr<void> meshes = meshes_.Start(); !meshes) return meshes;
  if (ErrorOr<void> ui = ui_.Start(); !ui) return ui;
  const ErrorOr<unsigned> backdrop = LinkProgram(kBackdropVertex, kBackdropFragment);
  if (!backdrop) return backdrop.error();
  backdropProgram_ = *backdrop;
  rectUniform_ = glGetUniformLocation(backdropProgram_, "uRect");
  flipUniform_ = glGetUniformLocation(backdropProgram_, "uFlip");
  glUseProgram(backdropProgram_);
  glUniform1i(glGetUniformLocation(backdropProgram_, "uTexture"), 0);
  glGenVertexArrays(1, &backdropVao_);
  return Ok();
}

ScreenFrame ScreenPass::Gather(Engine& engine, const ScreenViewport& viewport, int fbWidth, int fbHeight,
                               const Picture* backdrop, std::shared_ptr<const CameraPicture> camera) {
  ScreenFrame frame;
  frame.viewport = viewport;
  frame.framebufferWidth = fbWidth;
  frame.framebufferHeight = fbHeight;
  // Without a main camera the frame keeps its opaque black default, and Draw goes from the
  // background straight to the UI.
  if (Camera* main = Camera::main()) {
    frame.scene = true;
    const Color bg = main->backgroundColor;
    frame.background = Color{bg.r, bg.g, bg.b, 1}.To32();
    // The pixel count must match the stated size, because the upload reads width x height texels
    // from the pointer. A picture that fails this gives way to the camera. frame.backdrop is a
    // borrowed pointer: the caller keeps the picture alive until Draw is done.
    if (backdrop && !backdrop->empty() &&
        backdrop->pixels.size() == static_cast<std::size_t>(backdrop->width) * backdrop->height)
      frame.backdrop = backdrop;
    else if (camera && camera->width > 0 && camera->height > 0 &&
             camera->rgb.size() == static_cast<std::size_t>(camera->width) * camera->height * 3)
      frame.camera = std::move(camera);
    // Meshes are gathered in frame buffer pixels, while the UI quads below are collected in screen
    // units and scaled when drawn.
    if (viewport.width > 0 && viewport.height > 0) frame.meshes = meshes_.Gather(*main, viewport.width, viewport.height);
  }
  frame.quads = CollectUiQuads(engine, static_cast<int>(std::lround(viewport.screenWidth)),
                               static_cast<int>(std::lround(viewport.screenHeight)));
  return frame;
}

// Expects frame.backdrop or frame.camera to be set; the camera branch dereferences without a
// check.
void ScreenPass::DrawBackdrop(const ScreenFrame& frame) {
  int w = 0, h = 0;
  bool flip = false;
  if (!backdropTexture_) {
    glGenTextures(1, &backdropTexture_);
    glBindTexture(GL_TEXTURE_2D, backdropTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, backdropTexture_);
  // RGB rows are tightly packed: a row of 5 texels is 15 bytes, and the default alignment of 4
  // would step 16 and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (frame.backdrop) {
    w = frame.backdrop->width;
    h = frame.backdrop->height;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, frame.backdrop->pixels.data());
    // The texture no longer holds the camera's picture, so the record is cleared and the next
    // camera frame uploads again, even with an unchanged serial.
    shownCamera_ = nullptr;
    keptCamera_.reset();
    ++backdropUploads_;
  } else {
    const CameraPicture& p = *frame.camera;
    w = p.width;
    h = p.height;
    flip = true;
    // Uploaded once per new camera picture; the camera's RGB rows go up as they are.
    if (shownCamera_ != &p || shownSerial_ != p.serial) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
      shownCamera_ = &p;
      shownSerial_ = p.serial;
      keptCamera_ = frame.camera;  // keeps the address from being reused by another picture
      ++backdropUploads_;
    }
  }
  const ScreenViewport& vp = frame.viewport;
  // Scaled to cover the screen, centred.
  const float s = std::max(static_cast<float>(vp.width) / w, static_cast<float>(vp.height) / h);
  // The larger scale leaves no gap, and the overhang is clipped. A 200 x 200 picture in a 400 x
  // 800 viewport has s = 4 and ox = -200, so x runs from -2 to 2 in clip space and y from -1 to 1.
  const float ox = (vp.width - w * s) / 2, oy = (vp.height - h * s) / 2;
  const float x0 = ox / vp.width * 2 - 1, y0 = oy / vp.height * 2 - 1;
  const float x1 = (ox + w * s) / vp.width * 2 - 1, y1 = (oy + h * s) / vp.height * 2 - 1;
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glUseProgram(backdropProgram_);
  glUniform4f(rectUniform_, x0, y0, x1, y1);
  glUniform1f(flipUniform_, flip ? 1.0f : 0.0f);
  glBindVertexArray(backdropVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
}

// The rectangle is relative to the viewport, hence the vp.x and vp.y offsets in the frame. When
// the target cannot be bound, the caller's frame buffer is restored and this frame goes on without
// meshes.
void ScreenPass::DrawMeshes(const ScreenFrame& frame, unsigned framebuffer) {
  const ScreenViewport& vp = frame.viewport;
  const PixelRect& r = frame.meshes.rect;
  const int x = vp.x + r.x0, y = vp.y + r.y0, w = r.width(), h = r.height();
  if (!meshTarget_.Bind(w, h)) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return;
  }
  const unsigned target = meshTarget_.framebuffer();
  // Copies what is already drawn under the rectangle, so that blended mesh colours mix with it.
  // Blits obey the scissor test, which Draw has switched off by now.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBlitFramebuffer(x, y, x + w, y + h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glClearDepthf(1);
  glClear(GL_DEPTH_BUFFER_BIT);
  // The whole screen's viewport, moved so that the rectangle lands at the buffer's corner.
  glViewport(-r.x0, -r.y0, vp.width, vp.height);
  meshes_.Draw(frame.meshes);
  glDisable(GL_DEPTH_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glBlitFramebuffer(0, 0, w, h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void ScreenPass::Draw(const ScreenFrame& frame) {
  const ScreenViewport& vp = frame.viewport;
  // The target is whatever the caller has bound, not necessarily 0; DrawMeshes binds others and
  // needs this name to come back.
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  const unsigned framebuffer = static_cast<unsigned>(bound);
  // A scissor left on by earlier GL work would cut the clear of the black bars.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, frame.framebufferWidth, frame.framebufferHeight);
  glClearColor(0, 0, 0, 1);
  glClearDepthf(1);
  const bool letterboxed = vp.x > 0 || vp.y > 0 || vp.width < frame.framebufferWidth || vp.height < frame.framebufferHeight;
  if (letterboxed) glClear(GL_COLOR_BUFFER_BIT);
  if (vp.width <= 0 || vp.height <= 0) return;
  const Color bg = Color::From32(frame.background);
  // A clear of part of the buffer is drawn pixel by pixel; of all of it, quickly.
  if (letterboxed) {
    // glClear ignores the viewport; the scissor is what keeps the background colour off the bars.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.width, vp.height);
  }
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  if (frame.scene) {
    if (frame.backdrop || frame.camera) DrawBackdrop(frame);
    if (!frame.meshes.rect.empty()) DrawMeshes(frame, framebuffer);
  }
  ui_.Draw(frame.quads, vp);
}

// The camera record goes with the texture: after another Start the new, empty texture must get its
// upload even if the same picture is shown.
void ScreenPass::Release() {
  meshes_.Release();
  meshTarget_.Release();
  ui_.Release();
  if (backdropTexture_) glDeleteTextures(1, &backdropTexture_);
  if (backdropProgram_) glDeleteProgram(backdropProgram_);
  if (backdropVao_) glDeleteVertexArrays(1, &backdropVao_);
  backdropTexture_ = backdropProgram_ = backdropVao_ = 0;
  shownCamera_ = nullptr;
  keptCamera_.reset();
}

}  // namespace arbook::gles
