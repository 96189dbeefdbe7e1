/*
 * Keeps one frame buffer and makes it anew when the asked size no longer fits or has become much
 * smaller. Bind leaves the buffer bound on success; its sides are multiples of 64 and may exceed
 * what was asked.
 */
#include "platform/backends/gles/gles_mesh_target.h"

#include <GLES3/gl3.h>

namespace arbook::gles {

bool MeshTarget::Bind(int width, int height) {
  const bool fits = width <= width_ && height <= height_;
  const bool roomy = width_ <= width + 2 * kRoom && height_ <= height + 2 * kRoom;
  if (fbo_ && fits && roomy) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
  }
  Release();
  // A width of 300 becomes 384: 427 / 64 is 6, times 64. That buffer then serves widths from 256
  // to 384.
  width = (width + kRoom + 63) / 64 * 64;
  height = (height + kRoom + 63) / 64 * 64;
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
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // Zeroes the names and sizes, so the next Bind starts afresh.
    Release();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void MeshTarget::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = colour_ = depth_ = 0;
  width_ = height_ = 0;
}

}  // namespace arbook::gles
