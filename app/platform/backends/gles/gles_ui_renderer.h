#pragma once
// UiQuadRenderer: the UI's quads (platform/ui/ui_draw_list.h) drawn on the current OpenGL ES 3
// context as textured triangles, with the CPU renderer's meaning: in order, each quad's
// picture sampled bilinearly with its edges clamped, premultiplied and tinted by its colour,
// blended "over", a pixel covered when its centre lies inside, clipped to the quad's pixel
// box. Sprites, raw images and render textures come from a texture cache, glyphs from an
// atlas; quads that share a program, a texture and a clip go in one draw. Opaque quads are
// drawn without blending (the same result), which spares the rasteriser reading the frame. Runs on the
// context's thread.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backends/gles/gles_glyph_atlas.h"
#include "platform/backends/gles/gles_texture_cache.h"
#include "platform/engine/error_or.h"
#include "platform/ui/ui_draw_list.h"

namespace arbook::gles {

// Where the screen lies in the bound frame buffer: its rectangle there, in the frame
// buffer's pixels, and its size in the UI's own pixels (the canvas's screen size).
struct ScreenViewport {
  int x = 0, y = 0, width = 0, height = 0;
  float screenWidth = 0, screenHeight = 0;
};

class UiQuadRenderer {
 public:
  UiQuadRenderer() = default;
  UiQuadRenderer(const UiQuadRenderer&) = delete;
  UiQuadRenderer& operator=(const UiQuadRenderer&) = delete;

  ErrorOr<void> Start();
  // Draws the quads; leaves blending and the scissor test off.
  void Draw(const std::vector<UiQuad>& quads, const ScreenViewport& viewport);
  void Release();
  // Texture and glyph uploads so far.
  std::uint64_t uploads() const { return textures_.uploads() + atlas_.uploads(); }
  // Draw calls of the last frame, for the bench's peer.
  int lastDraws() const { return lastDraws_; }

 private:
  struct Vertex {
    float x, y, u, v;
    float clampU0, clampV0, clampU1, clampV1;
    std::uint8_t colour[4];
  };
  struct Batch {
    int program;
    unsigned texture;
    bool blend;
    UiPixelBox clip;
    int first, count;
  };

  unsigned programs_[3] = {};
  int screenUniform_[3] = {-1, -1, -1};
  unsigned vao_ = 0, vbo_ = 0;
  std::size_t vboBytes_ = 0;
  TextureCache textures_;
  GlyphAtlas atlas_;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<GlyphAtlas::Place> places_;
  int lastDraws_ = 0;
};

}  // namespace arbook::gles
