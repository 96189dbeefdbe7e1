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

// The quads and textures on the current context, drawn into the bound frame buffer.
class BareQuadScene {
 public:
  // With triangles (three corners each, in world space, seen through viewProj) they are drawn
  // first, in one flat colour with a depth test, as the figures are under the interface; the
  // frame buffer then needs a depth buffer.
  void SetTriangles(std::vector<float> corners, const float* viewProj);
  bool Start(std::vector<BareQuad> quads, std::vector<BareTexture> textures, int width, int height);
  // The frame's uploads, a clear, the quads.
  void Draw();
  void Release();

 private:
  std::vector<BareQuad> quads_;
  std::vector<BareTexture> textures_;
  std::vector<unsigned> names_;
  std::vector<std::vector<std::uint8_t>> pixels_;
  int width_ = 0, height_ = 0;
  unsigned program_ = 0, vbo_ = 0, vao_ = 0;
  std::vector<float> corners_;
  float viewProj_[16] = {};
  unsigned meshProgram_ = 0, meshVbo_ = 0, meshVao_ = 0;
};

// Offscreen: on the GL thread, into a frame buffer, read back.
class BareQuadDraw {
 public:
  BareQuadDraw(std::vector<BareQuad> quads, std::vector<BareTexture> textures, int width, int height);
  ~BareQuadDraw();
  // One frame; false without GL.
  bool Draw();

 private:
  BareQuadScene scene_;
  int width_, height_;
  unsigned fbo_ = 0, colour_ = 0;
  std::vector<std::uint32_t> readback_;
  bool ready_ = false;
};

}  // namespace bench
