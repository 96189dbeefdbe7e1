/*
 * Turns the frame's list of UI quads into one vertex buffer and a short run of draw calls. Draw
 * places the glyphs in the atlas, builds six vertices a quad with its texture, tint and clip, and
 * joins neighbours that share GL state into batches. It then uploads the vertices and replays the
 * batches in list order, so later quads land on earlier ones. Start must have linked the programs
 * and set up the vertex layout first; textures_ and atlas_ live on between frames.
 */
#include "platform/backends/gles/gles_ui_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/backends/gles/gl_program.h"

namespace arbook::gles {

namespace {

// The values index programs_ and screenUniform_, and must match the order of the defines in Start.
enum Program { kSolid = 0, kTexture = 1, kGlyph = 2 };

// Has no #version line, since Start puts one in front together with the define that picks the
// variant. Positions come in screen units: 0 maps to -1 and uScreen to 1. Colour and clamp can be
// flat because all six vertices of a quad carry the same values.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aClamp;
layout(location = 3) in vec4 aColour;
uniform vec2 uScreen;
// Only what a program reads is passed on: the rasteriser pays for every varying per pixel.
#if defined(TEXTURED) || defined(GLYPH)
out vec2 vUv;
#endif
#ifdef GLYPH
flat out vec4 vClamp;
#endif
flat out vec4 vColour;
void main() {
#if defined(TEXTURED) || defined(GLYPH)
  vUv = aUv;
#endif
#ifdef GLYPH
  vClamp = aClamp;
#endif
  vColour = aColour;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The colour is premultiplied, and so are the textures: "over" is ONE, ONE_MINUS_SRC_ALPHA.
const char* kFragment = R"(
precision highp float;
#if defined(TEXTURED) || defined(GLYPH)
in vec2 vUv;
#endif
#ifdef GLYPH
flat in vec4 vClamp;
#endif
flat in vec4 vColour;
uniform sampler2D uTexture;
out vec4 outColour;
void main() {
#if defined(GLYPH)
  // A glyph's own edge texels are repeated beyond it, as the CPU sampler clamps them.
  outColour = vColour * texture(uTexture, clamp(vUv, vClamp.xy, vClamp.zw)).r;
#elif defined(TEXTURED)
  outColour = vColour * texture(uTexture, vUv);
#else
  outColour = vColour;
#endif
}
)";

// Narrows [s0, s1] (of 0..1 across a quad, whose texture coordinate runs base + s * span) to
// where the coordinate lies in [lo, hi]; false when nowhere.
bool Narrow(float base, float span, float lo, float hi, float& s0, float& s1) {
  // With no span the coordinate is the same all along the quad, so it is inside or outside as a
  // whole, and dividing by it is avoided. A mirrored quad has a negative span, which the swap
  // below handles. Base 0.2 and span 0.5 with limits 0.3 and 0.6 leave s from 0.2 to 0.8.
  if (span == 0) return base >= lo && base <= hi;
  float a = (lo - base) / span, b = (hi - base) / span;
  if (a > b) std::swap(a, b);
  s0 = std::max(s0, a);
  s1 = std::min(s1, b);
  return s0 < s1;
}

// Leaves out the part of a texture quad whose bilinear taps can only reach clear texels (they
// add nothing "over" anything), so that the rasteriser does not shade those pixels. Every
// pixel left out would have been drawn unchanged; every pixel kept is drawn as before. False
// when nothing of the quad can show.
bool TrimToColour(Rect& local, Rect& uv, const TextureFacts& facts, int width, int height) {
  if (facts.clear()) return false;
  constexpr float kFar = 1e30f;
  // A tap at coordinate u reads texels floor(u - 0.5) and the next; beyond the picture's edge
  // it reads the edge texel, so an edge that has colour keeps everything past it.
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The margin is one texel on each side. With colour in texels 10 to 19 of 64, taps touch it from
  // 9.5 to 20.5, and the limits 9/64 and 21/64 leave half a texel to spare.
  const float u0 = facts.x0 == 0 ? -kFar : (facts.x0 - 1) / w, u1 = facts.x1 == width ? kFar : (facts.x1 + 1) / w;
  const float v0 = facts.y0 == 0 ? -kFar : (facts.y0 - 1) / h, v1 = facts.y1 == height ? kFar : (facts.y1 + 1) / h;
  float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
  if (!Narrow(uv.x, uv.width, u0, u1, s0, s1) || !Narrow(uv.y, uv.height, v0, v1, t0, t1)) return false;
  // An untrimmed quad keeps its exact numbers instead of going through the arithmetic below.
  if (s0 <= 0 && s1 >= 1 && t0 <= 0 && t1 >= 1) return true;
  // Both rectangles are cut by the same fractions, so each remaining point keeps its texture
  // coordinate. With s from 0.25 to 0.75, a quad at x = 40 and 100 wide becomes x = 65 and 50
  // wide.
  local = {local.x + s0 * local.width, local.y + t0 * local.height, (s1 - s0) * local.width, (t1 - t0) * local.height};
  uv = {uv.x + s0 * uv.width, uv.y + t0 * uv.height, (s1 - s0) * uv.width, (t1 - t0) * uv.height};
  return true;
}

// Rounds to nearest, so 0.5 gives 128, and limits the value before the cast, as tints may lie
// outside 0..1.
inline std::uint8_t ToByte(float v) {
  v = v * 255.0f + 0.5f;
  return static_cast<std::uint8_t>(v <= 0 ? 0 : (v >= 255 ? 255 : v));
}

}  // namespace

// Builds three programs from one source pair. The solid one does not read uTexture, so its
// location is -1, which glUniform1i ignores.
ErrorOr<void> UiQuadRenderer::Start() {
  const char* defines[3] = {"#version 300 es\n", "#version 300 es\n#define TEXTURED 1\n",
                            "#version 300 es\n#define GLYPH 1\n"};
  for (int p = 0; p < 3; ++p) {
    const ErrorOr<unsigned> linked =
        LinkProgram((std::string(defines[p]) + kVertex).c_str(), (std::string(defines[p]) + kFragment).c_str());
    if (!linked) return linked.error();
    programs_[p] = *linked;
    screenUniform_[p] = glGetUniformLocation(programs_[p], "uScreen");
    glUseProgram(programs_[p]);
    glUniform1i(glGetUniformLocation(programs_[p], "uTexture"), 0);
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  // The vertex array records the layout and the buffer's name. Draw may reallocate the buffer's
  // storage without setting the pointers again, because the name stays.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, clampU0)));
  glEnableVertexAttribArray(3);
  // GL_TRUE maps the bytes 0..255 to 0..1 for the shader.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, colour)));
  glBindVertexArray(0);
  return Ok();
}

void UiQuadRenderer::Draw(const std::vector<UiQuad>& quads, const ScreenViewport& vp) {
  lastDraws_ = 0;
  if (vp.width <= 0 || vp.height <= 0 || !(vp.screenWidth > 0) || !(vp.screenHeight > 0)) return;
  // Frees dead textures before any Bind of this frame.
  textures_.Sweep();
  // Every glyph of the frame placed first; an atlas emptied on the way is filled again.
  places_.assign(quads.size(), {});
  // places_ runs parallel to quads, so the loop that builds vertices finds a glyph's place by the
  // quad's index.
  atlas_.BeginFrame();
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < quads.size(); ++i)
      if (quads[i].fill == UiQuad::Fill::Glyph) places_[i] = atlas_.Placed(*quads[i].glyph, quads[i].font);
    // The atlas empties at most once a frame, so a second pass hands out lasting places.
    if (!atlas_.restarted()) break;
  }

  vertices_.clear();
  batches_.clear();
  constexpr float kAtlas = static_cast<float>(GlyphAtlas::kSide);
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const UiQuad& q = quads[i];
    Rect local = q.local;
    if (!(local.width > 0) || !(local.height > 0) || q.clip.empty()) continue;
    UiAffine inverse;
    // Only the result counts: a transform without an inverse flattens the quad to no area. The
    // inverse itself is not used.
    if (!q.toScreen.Invert(inverse)) continue;
    int program = kSolid;
    unsigned texture = 0;
    bool opaqueTexture = true;
    Rect uv = q.uv;
    if (q.fill == UiQuad::Fill::Texture) {
      TextureFacts facts;
      texture = textures_.Bind(q.texture, &facts);
      opaqueTexture = facts.opaque;
      // Trimming happens in the quad's own space, before the corners are transformed, so it holds
      // for rotated quads too.
      if (!TrimToColour(local, uv, facts, q.texture->width(), q.texture->height())) continue;
    }
    const Vector2 corners[4] = {q.toScreen.Apply({local.xMin(), local.yMin()}), q.toScreen.Apply({local.xMax(), local.yMin()}),
                                q.toScreen.Apply({local.xMax(), local.yMax()}), q.toScreen.Apply({local.xMin(), local.yMax()})};
    bool finite = true;
    for (const Vector2& c : corners) finite = finite && std::isfinite(c.x) && std::isfinite(c.y);
    if (!finite) continue;

    // uv of the corners (s, t) = (0,0), (1,0), (1,1), (0,1).
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float clamp[4] = {0, 0, 0, 0};
    if (q.fill == UiQuad::Fill::Texture) {
      program = kTexture;
      u0 = uv.x;
      v0 = uv.y;
      u1 = uv.x + uv.width;
      v1 = uv.y + uv.height;
    } else if (q.fill == UiQuad::Fill::Glyph) {
      const GlyphAtlas::Place& place = places_[i];
      if (!place.ok) continue;
      program = kGlyph;
      texture = atlas_.texture();
      opaqueTexture = false;
      const float w = static_cast<float>(q.glyph->width), h = static_cast<float>(q.glyph->height);
      const float x = static_cast<float>(place.x), y = static_cast<float>(place.y);
      // The glyph's rows run from the top: its bottom edge is the atlas's row y + h.
      u0 = x / kAtlas;
      u1 = (x + w) / kAtlas;
      v0 = (y + h) / kAtlas;
      v1 = y / kAtlas;
      // The limits are the centres of the glyph's outer texels: a glyph at x = 10 and 8 wide is
      // sampled from 10.5 to 17.5. Bilinear taps then give no weight to neighbours in the atlas.
      clamp[0] = (x + 0.5f) / kAtlas;
      clamp[1] = (y + 0.5f) / kAtlas;
      clamp[2] = (x + w - 0.5f) / kAtlas;
      clamp[3] = (y + h - 0.5f) / kAtlas;
    }
    const UiRgba& c = q.tint;
    const std::uint8_t colour[4] = {ToByte(c.r * c.a), ToByte(c.g * c.a), ToByte(c.b * c.a), ToByte(c.a)};
    // With premultiplied blending, four zero bytes leave the pixel as it was. Alpha alone is not
    // enough to tell, since a tint above 1 can round to a colour byte of 1 beside an alpha of 0.
    if (colour[3] == 0 && colour[0] == 0 && colour[1] == 0 && colour[2] == 0) continue;
    const float uvs[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    // An opaque texture under a full-alpha tint replaces what is below, so blending can stay off.
    // Glyphs always blend because their coverage varies.
    const bool blend = !(opaqueTexture && colour[3] == 255);
    // Compares with the last batch only: joining an earlier one would change which quad lies on
    // top. Two solids, a texture and a solid make three batches.
    if (batches_.empty() || batches_.back().program != program || batches_.back().texture != texture ||
        batches_.back().blend != blend || !(batches_.back().clip == q.clip))
      batches_.push_back({program, texture, blend, q.clip, static_cast<int>(vertices_.size()), 0});
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal between corners 0 and 2.
    for (int k : {0, 1, 2, 0, 2, 3}) {
      Vertex v{corners[k].x, corners[k].y, uvs[k][0], uvs[k][1], clamp[0], clamp[1], clamp[2], clamp[3], {}};
      for (int ch = 0; ch < 4; ++ch) v.colour[ch] = colour[ch];
      vertices_.push_back(v);
    }
    batches_.back().count += 6;
  }
  if (vertices_.empty()) return;

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const std::size_t bytes = vertices_.size() * sizeof(Vertex);
  // Grows by half as much again as needed, so a slowly growing UI does not reallocate each frame:
  // 1000 bytes reserve 1500. The old contents are dropped, which is fine as the whole list is
  // written next.
  if (bytes > vboBytes_) {
    vboBytes_ = bytes * 3 / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

  glViewport(vp.x, vp.y, vp.width, vp.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  // -1 equals neither blend state, so the first batch sets it whatever was on before; current
  // works likewise for the program.
  int blending = -1;
  const float sx = static_cast<float>(vp.width) / vp.screenWidth, sy = static_cast<float>(vp.height) / vp.screenHeight;
  int current = -1;
  unsigned bound = 0;
  glActiveTexture(GL_TEXTURE0);
  for (const Batch& b : batches_) {
    if (b.program != current) {
      current = b.program;
      glUseProgram(programs_[current]);
      glUniform2f(screenUniform_[current], vp.screenWidth, vp.screenHeight);
    }
    if (static_cast<int>(b.blend) != blending) {
      blending = b.blend;
      if (b.blend)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
    }
    if (b.texture && b.texture != bound) {
      glBindTexture(GL_TEXTURE_2D, b.texture);
      bound = b.texture;
    }
    // Clips are in screen units. Each edge is scaled and rounded by itself, so clips that share an
    // edge meet without a gap. With vp.x = 100 and sx = 2, a clip from 10 starts at pixel 120.
    const int x0 = vp.x + static_cast<int>(std::lround(b.clip.x0 * sx));
    const int y0 = vp.y + static_cast<int>(std::lround(b.clip.y0 * sy));
    const int x1 = vp.x + static_cast<int>(std::lround(b.clip.x1 * sx));
    const int y1 = vp.y + static_cast<int>(std::lround(b.clip.y1 * sy));
    // glScissor rejects negative sizes, and a clip rounded down to nothing shows nothing.
    if (x1 <= x0 || y1 <= y0) continue;
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
    ++lastDraws_;
  }
  // A scissor left on would cut later clears and blits.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void UiQuadRenderer::Release() {
  textures_.Release();
  atlas_.Release();
  for (unsigned& p : programs_)
    if (p) glDeleteProgram(p), p = 0;
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  vbo_ = vao_ = 0;
  // Zero makes the first Draw after another Start allocate storage for the new buffer.
  vboBytes_ = 0;
}

}  // namespace arbook::gles
