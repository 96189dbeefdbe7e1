/*
 * Draws a list of textured rectangles, and optionally a flat-coloured mesh beneath them, with
 * plain GL calls. BareQuadScene holds the GL objects and expects a current context: Start builds
 * them once, Draw reuses them for each frame and Release deletes them. BareQuadDraw wraps a scene
 * for offscreen use, sending its GL work to the shared GL thread and copying each finished frame
 * into readback_. Texture names, pixel data and descriptions are matched by index, and a quad
 * picks its texture by that same index.
 */
#include "window/bare_quad_draw.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <string>

#include "platform/backends/gles/gl_program.h"
#include "platform/backends/gles/gl_thread.h"

namespace bench {

namespace {

// Maps frame pixels to clip space: with uSize.x = 540, x = 0 gives -1, 270 gives 0 and 540 gives
// 1. There is no y flip, so y = 0 is the first row glReadPixels returns.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform vec2 uSize;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = vec4(aPos / uSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 outColour;
void main() { outColour = texture(uTexture, vUv); }
)";

arbook::gles::GlThread* Gl() {
  const arbook::ErrorOr<arbook::gles::GlThread*> gl = arbook::gles::GlThread::Shared();
  return gl ? *gl : nullptr;
}

}  // namespace

const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

const char* kMeshFragment = R"(#version 300 es
precision mediump float;
out vec4 colour;
void main() { colour = vec4(1.0, 0.5, 0.25, 1.0); }
)";

// Must come before Start, which uploads the corners and the matrix once. viewProj must point to 16
// floats, in column-major order since Start passes them untransposed.
void BareQuadScene::SetTriangles(std::vector<float> corners, const float* viewProj) {
  corners_ = std::move(corners);
  std::copy(viewProj, viewProj + 16, viewProj_);
}

// Returns false when a program fails to link; what was made until then stays in the members for
// Release to delete.
bool BareQuadScene::Start(std::vector<BareQuad> quads, std::vector<BareTexture> textures, int width, int height) {
  quads_ = std::move(quads);
  textures_ = std::move(textures);
  width_ = width;
  height_ = height;
  const arbook::ErrorOr<unsigned> program = arbook::gles::LinkProgram(kVertex, kFragment);
  if (!program) return false;
  program_ = *program;
  glUseProgram(program_);
  glUniform2f(glGetUniformLocation(program_, "uSize"), static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
  for (const BareTexture& t : textures_) {
    const std::size_t bytes = static_cast<std::size_t>(t.width) * t.height * (t.rgb ? 3 : 4);
    std::vector<std::uint8_t> px(bytes);
    // The shifted term changes the pattern every 1024 bytes, so it does not simply repeat every
    // 256: byte 0 is 0, byte 1024 is 7168 + 1, which wraps to 1.
    for (std::size_t i = 0; i < bytes; ++i) px[i] = static_cast<std::uint8_t>(i * 7 + (i >> 10));
    unsigned name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The rows are tightly packed. An rgb row 5 pixels wide has 15 bytes; with GL's default
    // alignment of 4 it would be read as 16, skewing the picture and running past the end of px.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, t.rgb ? GL_RGB8 : GL_RGBA8, t.width, t.height, 0, t.rgb ? GL_RGB : GL_RGBA,
                 GL_UNSIGNED_BYTE, px.data());
    names_.push_back(name);
    // Kept because Draw uploads the perFrame textures again from here.
    pixels_.push_back(std::move(px));
  }
  std::vector<float> v;
  for (const BareQuad& q : quads_) {
    // Two triangles a quad, each corner x, y, u, v: 16 bytes, with u, v at offset 8.
    const float c[6][4] = {{q.x0, q.y0, 0, 0}, {q.x1, q.y0, 1, 0}, {q.x1, q.y1, 1, 1},
                           {q.x0, q.y0, 0, 0}, {q.x1, q.y1, 1, 1}, {q.x0, q.y1, 0, 1}};
    for (const auto& p : c) v.insert(v.end(), p, p + 4);
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
  glBindVertexArray(0);
  if (!corners_.empty()) {
    const arbook::ErrorOr<unsigned> meshProgram = arbook::gles::LinkProgram(kMeshVertex, kMeshFragment);
    if (!meshProgram) return false;
    meshProgram_ = *meshProgram;
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(glGetUniformLocation(meshProgram_, "uViewProj"), 1, GL_FALSE, viewProj_);
    glGenVertexArrays(1, &meshVao_);
    glBindVertexArray(meshVao_);
    glGenBuffers(1, &meshVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, meshVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners_.size() * sizeof(float)), corners_.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glBindVertexArray(0);
  }
  return true;
}

void BareQuadScene::Draw() {
  glViewport(0, 0, width_, height_);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glActiveTexture(GL_TEXTURE0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (std::size_t i = 0; i < textures_.size(); ++i) {
    const BareTexture& t = textures_[i];
    if (!t.perFrame) continue;
    glBindTexture(GL_TEXTURE_2D, names_[i]);
    if (t.rgb)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, t.width, t.height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels_[i].data());
    else
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels_[i].data());
  }
  // Zero when there were no triangles. Depth test and culling go off again afterwards, because the
  // quads all lie at z 0 and must cover the mesh in list order.
  if (meshProgram_) {
    glClearDepthf(1);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glUseProgram(meshProgram_);
    glBindVertexArray(meshVao_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners_.size() / 3));
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
  }
  glUseProgram(program_);
  glBindVertexArray(vao_);
  glEnable(GL_BLEND);
  // Treats colours as premultiplied: the source is added unscaled.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  int first = 0;
  // Draws each run of neighbouring quads on one texture, keeping list order. The index goes one
  // past the end to flush the last run: textures 0, 0, 2 draw vertices 0 to 11 at i = 2, then 12
  // to 17 at i = 3.
  for (std::size_t i = 0; !quads_.empty() && i <= quads_.size(); ++i) {
    if (i < quads_.size() && (i == 0 || quads_[i].texture == quads_[i - 1].texture)) continue;
    glBindTexture(GL_TEXTURE_2D, names_[quads_[first].texture]);
    glDrawArrays(GL_TRIANGLES, first * 6, static_cast<GLsizei>((i - first) * 6));
    first = static_cast<int>(i);
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void BareQuadScene::Release() {
  for (unsigned n : names_) glDeleteTextures(1, &n);
  names_.clear();
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  if (meshVbo_) glDeleteBuffers(1, &meshVbo_);
  if (meshVao_) glDeleteVertexArrays(1, &meshVao_);
  if (meshProgram_) glDeleteProgram(meshProgram_);
  // Zeroed names make a repeated Release harmless.
  vbo_ = vao_ = program_ = meshVbo_ = meshVao_ = meshProgram_ = 0;
}

BareQuadDraw::BareQuadDraw(std::vector<BareQuad> quads, std::vector<BareTexture> textures, int width, int height)
    : width_(width), height_(height) {
  arbook::gles::GlThread* gl = Gl();
  if (!gl) return;
  // The lambda captures the parameters by reference, so it relies on Run finishing before it
  // returns. ready_ stays false unless the frame buffer is complete.
  gl->Run([&] {
    if (!scene_.Start(std::move(quads), std::move(textures), width_, height_)) return;
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    ready_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    readback_.resize(static_cast<std::size_t>(width_) * height_);
  });
}

BareQuadDraw::~BareQuadDraw() {
  arbook::gles::GlThread* gl = Gl();
  if (!gl) return;
  // Runs even when ready_ is false, since a failed Start can leave objects behind.
  gl->Run([this] {
    scene_.Release();
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
  });
}

bool BareQuadDraw::Draw() {
  if (!ready_) return false;
  Gl()->Run([this] {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    scene_.Draw();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Waits for the drawing to finish, so a timed Draw includes the rendering itself.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
  });
  return true;
}

}  // namespace bench
