#pragma once
// The peer of the stage's 3D drawing: the same posed triangles in world space, drawn by the
// least a GL program can do to put them into a picture on the CPU (one flat colour, depth
// test, back faces culled, into a frame buffer of the rectangle they cover, read back), on the
// same GL thread and context as the renderer.
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace bench {

class BareGlDraw {
 public:
  // `triangles`: three world-space corners each; `viewProj`: the main camera's, for a screen
  // of width x height.
  BareGlDraw(const std::vector<arbook::Vector3>& triangles, const arbook::Matrix4x4& viewProj, int width, int height);
  ~BareGlDraw();
  // One frame: clear, draw, read the covered rectangle back. False without GL.
  bool Draw();
  // The rectangle the triangles cover, in pixels of the screen.
  int x0() const { return x0_; }
  int y0() const { return y0_; }
  int x1() const { return x1_; }
  int y1() const { return y1_; }
  // Pixels of the last frame's rectangle that the triangles covered.
  long covered() const;

 private:
  arbook::Matrix4x4 viewProj_;
  int width_, height_;
  int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
  std::int32_t count_ = 0;
  unsigned program_ = 0, vbo_ = 0, vao_ = 0, fbo_ = 0, colour_ = 0, depth_ = 0;
  int uViewProj_ = -1;
  std::vector<std::uint32_t> pixels_;
  bool ready_ = false;
};

}  // namespace bench
