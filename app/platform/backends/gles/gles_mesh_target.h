#pragma once
// MeshTarget: the frame buffer (colour and depth) the 3D scene is drawn in, only as large as
// the rectangle its meshes cover (with some room to spare, so that a rectangle that moves a
// little keeps it): the rasteriser clears the whole of a buffer quickly, while a clear of part
// of a larger one is drawn pixel by pixel. Drawing every frame's meshes through the same
// offset viewport also keeps their edges on the same pixels wherever the frame then goes.
// Runs on the context's thread.
namespace arbook::gles {

class MeshTarget {
 public:
  // Binds a buffer of at least width x height; false when GL cannot make one.
  bool Bind(int width, int height);
  void Release();
  unsigned framebuffer() const { return fbo_; }

 private:
  static constexpr int kRoom = 64;
  unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace arbook::gles
