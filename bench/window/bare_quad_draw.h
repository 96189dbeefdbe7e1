#pragma once
// The peer of the GL screen pipeline: the least a GL program can do to draw a screen's quads
// into a picture on the CPU. The same number of textured quads at the same places and sizes
// (one shader, one vertex buffer made once, a draw per run of quads on one texture, blended),
// the same uploads each frame (the page video's picture, the camera picture), and the whole
// frame read back, on the same GL thread and context as the pipeline.
#include <cstdint>
#include <vector>

namespace bench {

struct BareQuad {
  float x0, y0, x1, y1;  // corners in the frame's pixels
  int texture;           // index into the textures
};

struct BareTexture {
  int width, height;
  bool rgb = false;       // a camera picture: three bytes a pixel
  bool perFrame = false;  // uploaded again every frame
};

class BareQuadDraw {
 public:
  BareQuadDraw(std::vector<BareQuad> quads, std::vector<BareTexture> textures, int width, int height);
  ~BareQuadDraw();
  // One frame; false without GL.
  bool Draw();
  int draws() const { return draws_; }

 private:
  std::vector<BareQuad> quads_;
  std::vector<BareTexture> textures_;
  std::vector<unsigned> names_;
  std::vector<std::vector<std::uint8_t>> pixels_;
  int width_, height_;
  unsigned program_ = 0, vbo_ = 0, vao_ = 0, fbo_ = 0, colour_ = 0;
  std::vector<std::uint32_t> readback_;
  int draws_ = 0;
  bool ready_ = false;
};

}  // namespace bench
