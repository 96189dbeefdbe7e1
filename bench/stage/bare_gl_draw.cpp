/*
 * Draws a fixed list of triangles in one flat colour into an off-screen frame buffer the size of
 * the screen rectangle they cover, and copies that rectangle back to the CPU. The constructor
 * finds the rectangle and builds the GL objects once; Draw repeats clear, draw and read-back, and
 * covered counts pixels in the copy Draw left. The GL work is passed as closures to the shared GL
 * thread. They capture by reference and their results are used straight after, so Run has to
 * finish them before it returns.
 */
#include "stage/bare_gl_draw.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/backends/gles/gl_thread.h"

namespace bench {

namespace {

arbook::gles::GlThread* Gl() {
  const arbook::ErrorOr<arbook::gles::GlThread*> gl = arbook::gles::GlThread::Shared();
  return gl ? *gl : nullptr;
}

GLuint Compile(GLenum kind, const char* source) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  return s;
}

// The clear colour (0, 0, 0, 1) as RGBA bytes 00 00 00 FF in a little-endian word. The fragment
// shader writes full red, so a drawn pixel cannot equal it.
constexpr std::uint32_t kClear = 0xFF000000u;

}  // namespace

BareGlDraw::BareGlDraw(const std::vector<arbook::Vector3>& triangles, const arbook::Matrix4x4& viewProj, int width,
                       int height)
    : viewProj_(viewProj), width_(width), height_(height) {
  // The covered rectangle, from the corners projected to the screen.
  float minX = width, minY = height, maxX = 0, maxY = 0;
  for (const arbook::Vector3& p : triangles) {
    const arbook::Vector4 c = viewProj.Multiply({p.x, p.y, p.z, 1});
    // Dividing by a w of zero or less would give infinity or a mirrored point.
    if (c.w <= 0) continue;
    const float x = (c.x / c.w + 1) * 0.5f * width, y = (c.y / c.w + 1) * 0.5f * height;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  // Rounded outwards to keep partly covered pixels. With no corner in front of the eye the start
  // values survive (x0_ = width, x1_ = 0), the test below returns, and ready_ stays false.
  x0_ = std::clamp(static_cast<int>(std::floor(minX)), 0, width);
  y0_ = std::clamp(static_cast<int>(std::floor(minY)), 0, height);
  x1_ = std::clamp(static_cast<int>(std::ceil(maxX)), 0, width);
  y1_ = std::clamp(static_cast<int>(std::ceil(maxY)), 0, height);
  count_ = static_cast<std::int32_t>(triangles.size());
  arbook::gles::GlThread* gl = Gl();
  if (!gl || x1_ <= x0_ || y1_ <= y0_) return;
  gl->Run([&] {
    const GLuint vs = Compile(GL_VERTEX_SHADER,
                              "#version 300 es\nuniform mat4 uViewProj;\nlayout(location = 0) in vec3 aPos;\n"
                              "void main() { gl_Position = uViewProj * vec4(aPos, 1.0); }\n");
    const GLuint fs = Compile(GL_FRAGMENT_SHADER,
                              "#version 300 es\nprecision mediump float;\nout vec4 colour;\n"
                              "void main() { colour = vec4(1.0, 0.5, 0.25, 1.0); }\n");
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(arbook::Vector3)), triangles.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Records the buffer bound at this moment in the vertex array, so vbo_ must be bound first.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(arbook::Vector3), nullptr);
    glBindVertexArray(0);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, x1_ - x0_, y1_ - y0_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, x1_ - x0_, y1_ - y0_);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    ready_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  });
  pixels_.resize(static_cast<size_t>(x1_ - x0_) * (y1_ - y0_));
}

BareGlDraw::~BareGlDraw() {
  arbook::gles::GlThread* gl = Gl();
  // A zero program_ means the constructor returned before creating GL objects.
  if (!gl || !program_) return;
  gl->Run([&] {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
  });
}

bool BareGlDraw::Draw() {
  arbook::gles::GlThread* gl = Gl();
  if (!gl || !ready_) return false;
  gl->Run([&] {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // The viewport keeps the full screen's size but is shifted, so the projection is unchanged:
    // with x0_ = 200, screen column 810 lands in column 610 of the small buffer.
    glViewport(-x0_, -y0_, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // The engine's left-handed view shows fronts clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj_.m);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, count_);
    glBindVertexArray(0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Waits for the drawing to finish, so a timed Draw includes the rendering itself.
    glReadPixels(0, 0, x1_ - x0_, y1_ - y0_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  });
  return true;
}

// Meaningful only after a successful Draw: the untouched buffer holds zeros, which differ from
// kClear and would all count.
long BareGlDraw::covered() const {
  return static_cast<long>(std::count_if(pixels_.begin(), pixels_.end(), [](std::uint32_t p) { return p != kClear; }));
}

}  // namespace bench
