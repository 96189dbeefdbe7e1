#include "platform/ui/ui_renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/engine/engine.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/shadow.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"

namespace arbook {

namespace {

// Sections: colours and blending, the plane mapping, the samplers, filling a quad, drawing
// each kind of graphic, collecting the draw list.

constexpr int kMaxSide = 16384;

// ---- Colours and blending ------------------------------------------------------------------

using Rgba = UiRgba;

// An RGBA8 pixel in one word, channels in memory order (r in the lowest byte), so two
// channels at a time can be worked on in 16-bit lanes. Samplers give pixels with the colour
// premultiplied by alpha (each channel <= alpha).
using Pixel = std::uint32_t;
static_assert(std::endian::native == std::endian::little, "pixel lanes assume little-endian words");
static_assert(sizeof(Color32) == sizeof(Pixel));
constexpr Pixel kLanes = 0x00FF00FF;

inline Pixel Load(const Color32& c) { return std::bit_cast<Pixel>(c); }
inline Color32 ToColor(Pixel p) { return std::bit_cast<Color32>(p); }
inline std::uint32_t AlphaOf(Pixel p) { return p >> 24; }

inline std::uint8_t ToByte(float v) {
  v = v * 255.0f + 0.5f;
  return static_cast<std::uint8_t>(v <= 0 ? 0 : (v >= 255 ? 255 : v));
}

// x / 255 rounded, for x up to 255 * 255.
inline std::uint32_t Div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Every channel times f / 255 (f 0..255), rounded as Div255 does.
inline Pixel Scale(Pixel p, std::uint32_t f) {
  std::uint32_t rb = (p & kLanes) * f + 0x00800080;
  std::uint32_t ga = ((p >> 8) & kLanes) * f + 0x00800080;
  rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
  ga = (ga + ((ga >> 8) & kLanes)) & ~kLanes;
  return rb | ga;
}

// From a towards b by w / 256 (w 0..256), every channel, rounded.
inline Pixel Mix(Pixel a, Pixel b, std::uint32_t w) {
  std::uint32_t iw = 256 - w;
  std::uint32_t rb = (((a & kLanes) * iw + (b & kLanes) * w + 0x00800080) >> 8) & kLanes;
  std::uint32_t ga = (((a >> 8) & kLanes) * iw + ((b >> 8) & kLanes) * w + 0x00800080) & ~kLanes;
  return rb | ga;
}

// A colour as per-channel factors of 255, alpha folded into the colour ones: a premultiplied
// sample times them is the tinted premultiplied sample. White tints (the usual case) and
// grey ones take the short ways.
struct Tint {
  Pixel factors;
  std::uint32_t r, g, b, a;
  explicit Tint(const Rgba& c)
      : r(ToByte(c.r * c.a)), g(ToByte(c.g * c.a)), b(ToByte(c.b * c.a)), a(ToByte(c.a)) {
    factors = r | g << 8 | b << 16 | a << 24;
  }
  Pixel Apply(Pixel p) const {
    if (factors == 0xFFFFFFFF) return p;
    if (r == a && g == a && b == a) return Scale(p, a);
    return Div255((p & 0xFF) * r) | Div255(((p >> 8) & 0xFF) * g) << 8 | Div255(((p >> 16) & 0xFF) * b) << 16 |
           Div255((p >> 24) * a) << 24;
  }
};

// "Over" onto a straight-alpha pixel: the source's share is its alpha, the destination keeps
// the rest of its own. An opaque destination (the usual case, over the opaque background)
// stays opaque, where straight and premultiplied are the same and no division is needed.
inline void BlendOver(Color32& dst, Pixel s) {
  std::uint32_t sa = AlphaOf(s);
  if (sa == 0) return;
  if (sa == 255) {
    dst = ToColor(s);
    return;
  }
  Pixel d = Load(dst);
  if (AlphaOf(d) == 255) {
    dst = ToColor(s + Scale(d, 255 - sa));
    return;
  }
  constexpr float k = 1.0f / 255.0f;
  float alpha = static_cast<float>(sa) * k;
  float keep = static_cast<float>(dst.a) * k * (1 - alpha);
  float outA = alpha + keep;
  float inv = 1.0f / outA;
  auto channel = [&](int shift, std::uint8_t old) {
    return ToByte((static_cast<float>((s >> shift) & 0xFF) * k + old * k * keep) * inv);
  };
  dst = {channel(0, dst.r), channel(8, dst.g), channel(16, dst.b), ToByte(outA)};
}

// ---- The plane mapping (ui_draw_list.h) ---------------------------------------------------

using Affine = UiAffine;
using PixelBox = UiPixelBox;

// ---- Samplers ------------------------------------------------------------------------------

// Each sampler reads a picture by coordinates s, t running 0..1 across the quad. At(s, t) is
// one pixel; for quads that are not turned, where s depends on the column alone and t on the
// row, Span blends a whole row from taps worked out once per column.

// Where a coordinate falls among n texels (pixel centres aligned, edges clamped): the first
// texel and the second's weight in 1/256.
struct Tap {
  int i0, i1;
  std::uint32_t w1;
};

inline Tap TapAt(float texel, int n) {
  float x = std::clamp(texel - 0.5f, 0.0f, static_cast<float>(n - 1));
  int fixed = static_cast<int>(x * 256.0f + 0.5f);
  int i0 = std::min(fixed >> 8, n - 1);
  std::uint32_t w1 = static_cast<std::uint32_t>(fixed - (i0 << 8));
  return {i0, std::min(i0 + 1, n - 1), w1};
}

// Bilinear over premultiplied RGBA8 texels (row 0 at the bottom), so clear texels lend no
// colour to their neighbours.
struct TextureSampler {
  const Color32* texels;
  int width, height;
  Rect uv;
  Tint tint;

  int columns() const { return width; }
  int rows() const { return height; }
  float ColumnTexel(float s) const { return (uv.x + s * uv.width) * static_cast<float>(width); }
  float RowTexel(float t) const { return (uv.y + t * uv.height) * static_cast<float>(height); }

  // One row of texels across (a picture drawn at its own height needs only one).
  static Pixel Across(const Color32* row, const Tap& x) {
    return x.w1 == 0 ? Load(row[x.i0]) : Mix(Load(row[x.i0]), Load(row[x.i1]), x.w1);
  }
  Pixel Sample(const Tap& x, const Tap& y) const {
    const Color32* r0 = texels + static_cast<std::size_t>(y.i0) * width;
    if (y.w1 == 0) return tint.Apply(Across(r0, x));
    const Color32* r1 = texels + static_cast<std::size_t>(y.i1) * width;
    return tint.Apply(Mix(Across(r0, x), Across(r1, x), y.w1));
  }
  Pixel At(float s, float t) const { return Sample(TapAt(ColumnTexel(s), width), TapAt(RowTexel(t), height)); }
  void Span(const Tap& row, const Tap* cols, Color32* dst, int n) const {
    const Color32* r0 = texels + static_cast<std::size_t>(row.i0) * width;
    const Color32* r1 = texels + static_cast<std::size_t>(row.i1) * width;
    if (row.w1 == 0) {
      for (int k = 0; k < n; ++k) BlendOver(dst[k], tint.Apply(Across(r0, cols[k])));
      return;
    }
    for (int k = 0; k < n; ++k) BlendOver(dst[k], tint.Apply(Mix(Across(r0, cols[k]), Across(r1, cols[k]), row.w1)));
  }
};

struct SolidSampler {
  Pixel colour;

  int columns() const { return 1; }
  int rows() const { return 1; }
  float ColumnTexel(float) const { return 0; }
  float RowTexel(float) const { return 0; }
  Pixel At(float, float) const { return colour; }
  void Span(const Tap&, const Tap*, Color32* dst, int n) const {
    if (AlphaOf(colour) == 255) {
      std::fill_n(dst, n, ToColor(colour));
      return;
    }
    for (int k = 0; k < n; ++k) BlendOver(dst[k], colour);
  }
};

// Bilinear over a glyph's coverage (top row first); the coverage scales the colour.
struct CoverageSampler {
  const GlyphBitmap* glyph;
  Pixel colour;  // premultiplied

  int columns() const { return glyph->width; }
  int rows() const { return glyph->height; }
  float ColumnTexel(float s) const { return s * static_cast<float>(glyph->width); }
  float RowTexel(float t) const { return (1 - t) * static_cast<float>(glyph->height); }

  Pixel Sample(const Tap& x, const Tap& y) const {
    const std::uint8_t* r0 = glyph->coverage.data() + static_cast<std::size_t>(y.i0) * glyph->width;
    const std::uint8_t* r1 = glyph->coverage.data() + static_cast<std::size_t>(y.i1) * glyph->width;
    std::uint32_t first = r0[x.i0] * (256 - x.w1) + r0[x.i1] * x.w1;
    std::uint32_t second = r1[x.i0] * (256 - x.w1) + r1[x.i1] * x.w1;
    std::uint32_t cover = (first * (256 - y.w1) + second * y.w1 + 32768) >> 16;
    return Scale(colour, cover);
  }
  Pixel At(float s, float t) const {
    return Sample(TapAt(ColumnTexel(s), glyph->width), TapAt(RowTexel(t), glyph->height));
  }
  void Span(const Tap& row, const Tap* cols, Color32* dst, int n) const {
    for (int k = 0; k < n; ++k) BlendOver(dst[k], Sample(cols[k], row));
  }
};

// ---- Filling a quad ------------------------------------------------------------------------

// Premultiplied copies of the textures drawn in one pass; opaque ones are read as they are.
class PremultipliedTextures {
 public:
  const Color32* Of(const Texture2D& texture) {
    auto it = copies_.find(&texture);
    if (it == copies_.end()) it = copies_.emplace(&texture, Premultiply(texture.GetPixels32())).first;
    return it->second.empty() ? texture.GetPixels32().data() : it->second.data();
  }

 private:
  static std::vector<Color32> Premultiply(std::span<const Color32> pixels) {
    std::vector<Color32> copy;
    if (std::all_of(pixels.begin(), pixels.end(), [](Color32 c) { return c.a == 255; })) return copy;
    copy.reserve(pixels.size());
    for (Color32 c : pixels) {
      auto pm = [&](std::uint8_t v) { return static_cast<std::uint8_t>(Div255(static_cast<std::uint32_t>(v) * c.a)); };
      copy.push_back({pm(c.r), pm(c.g), pm(c.b), c.a});
    }
    return copy;
  }
  std::unordered_map<const Texture2D*, std::vector<Color32>> copies_;
};

struct Surface {
  Picture& picture;
  PixelBox clip;
  PremultipliedTextures& textures;
};

// Where along a row (x = px + 0.5) the local coordinate base + step * px lies in [lo, hi):
// narrows [from, to] to a superset of those px; false when none can.
inline bool NarrowSpan(float base, float step, float lo, float hi, float& from, float& to) {
  if (step == 0) return base >= lo && base < hi;
  float p = (lo - base) / step, q = (hi - base) / step;
  if (p > q) std::swap(p, q);
  from = std::max(from, std::floor(p) - 1);
  to = std::min(to, std::ceil(q) + 1);
  return from <= to;
}

// A quad that is not turned: the columns' taps are worked out once, then row by row.
template <class Sampler>
void FillAxisAligned(Picture& pic, const PixelBox& box, const Affine& toLocal, const Rect& local,
                     const Sampler& sample) {
  thread_local std::vector<Tap> columns;
  columns.clear();
  const float invW = 1.0f / local.width, invH = 1.0f / local.height;
  const float u0 = local.xMin(), u1 = local.xMax(), v0 = local.yMin(), v1 = local.yMax();
  int first = -1;
  for (int px = box.x0; px < box.x1; ++px) {
    float u = toLocal.a * (static_cast<float>(px) + 0.5f) + toLocal.tx;
    if (u < u0 || u >= u1) {
      if (first >= 0) break;  // the columns inside are one run
      continue;
    }
    if (first < 0) first = px;
    columns.push_back(TapAt(sample.ColumnTexel((u - u0) * invW), sample.columns()));
  }
  if (columns.empty()) return;
  const int n = static_cast<int>(columns.size());
  for (int py = box.y0; py < box.y1; ++py) {
    float v = toLocal.d * (static_cast<float>(py) + 0.5f) + toLocal.ty;
    if (v < v0 || v >= v1) continue;
    Tap row = TapAt(sample.RowTexel((v - v0) * invH), sample.rows());
    sample.Span(row, columns.data(), pic.pixels.data() + static_cast<std::size_t>(py) * pic.width + first, n);
  }
}

// Blends the sampler's picture into every pixel whose centre falls inside `local` once
// mapped to the screen.
template <class Sampler>
void FillQuad(Surface& surface, const Affine& toScreen, const Rect& local, const Sampler& sample) {
  if (!(local.width > 0) || !(local.height > 0)) return;
  Affine toLocal;
  if (!toScreen.Invert(toLocal)) return;
  Vector2 corners[4] = {toScreen.Apply({local.xMin(), local.yMin()}), toScreen.Apply({local.xMin(), local.yMax()}),
                        toScreen.Apply({local.xMax(), local.yMax()}), toScreen.Apply({local.xMax(), local.yMin()})};
  Rect bounds{corners[0].x, corners[0].y, 0, 0};
  float xMax = bounds.x, yMax = bounds.y;
  for (const Vector2& p : corners) {
    bounds.x = std::min(bounds.x, p.x);
    bounds.y = std::min(bounds.y, p.y);
    xMax = std::max(xMax, p.x);
    yMax = std::max(yMax, p.y);
  }
  bounds.width = xMax - bounds.x;
  bounds.height = yMax - bounds.y;
  // A transform gone wrong (an infinite scale) draws nothing rather than garbage.
  if (!std::isfinite(bounds.x) || !std::isfinite(bounds.y) || !std::isfinite(xMax) || !std::isfinite(yMax)) return;
  PixelBox box = Intersect(PixelsOf(bounds), surface.clip);
  if (box.empty()) return;

  Picture& pic = surface.picture;
  if (toLocal.b == 0 && toLocal.c == 0) {
    FillAxisAligned(pic, box, toLocal, local, sample);
    return;
  }
  const float invW = 1.0f / local.width, invH = 1.0f / local.height;
  const float u0 = local.xMin(), u1 = local.xMax(), v0 = local.yMin(), v1 = local.yMax();
  for (int py = box.y0; py < box.y1; ++py) {
    float cy = static_cast<float>(py) + 0.5f;
    // u and v along the row, as functions of the pixel index.
    float uBase = toLocal.a * 0.5f + toLocal.c * cy + toLocal.tx;
    float vBase = toLocal.b * 0.5f + toLocal.d * cy + toLocal.ty;
    float from = static_cast<float>(box.x0), to = static_cast<float>(box.x1 - 1);
    if (!NarrowSpan(uBase, toLocal.a, u0, u1, from, to)) continue;
    if (!NarrowSpan(vBase, toLocal.b, v0, v1, from, to)) continue;
    Color32* row = pic.pixels.data() + static_cast<std::size_t>(py) * pic.width;
    for (int px = static_cast<int>(from); px <= static_cast<int>(to); ++px) {
      float fx = static_cast<float>(px);
      float u = uBase + toLocal.a * fx;
      float v = vBase + toLocal.b * fx;
      if (u < u0 || u >= u1 || v < v0 || v >= v1) continue;
      BlendOver(row[px], sample.At((u - u0) * invW, (v - v0) * invH));
    }
  }
}

// ---- Drawing the quads ---------------------------------------------------------------------

void DrawQuad(Surface& surface, const UiQuad& q) {
  switch (q.fill) {
    case UiQuad::Fill::Solid:
      FillQuad(surface, q.toScreen, q.local, SolidSampler{Tint(q.tint).factors});
      return;
    case UiQuad::Fill::Texture: {
      const Texture2D& texture = *q.texture;
      TextureSampler sampler{surface.textures.Of(texture), texture.width(), texture.height(), q.uv, Tint(q.tint)};
      FillQuad(surface, q.toScreen, q.local, sampler);
      return;
    }
    case UiQuad::Fill::Glyph:
      FillQuad(surface, q.toScreen, q.local, CoverageSampler{q.glyph, Tint(q.tint).factors});
      return;
  }
}

struct Fingerprint {
  std::uint64_t h = 1469598103934665603ULL;
  template <class T>
  void Add(const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    for (std::size_t i = 0; i < sizeof(T); ++i) h = (h ^ p[i]) * 1099511628211ULL;
  }
};

}  // namespace

std::uint64_t UiRenderer::Signature() const {
  Vector2 size = Canvas::defaultScreenSize();
  const PixelBox screen{0, 0, static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y))};
  Fingerprint f;
  f.Add(background);
  for (const UiDrawGroup& group : CollectUiDrawGroups(engine_, screen)) {
    f.Add(group.order);
    for (const UiDrawItem& item : group.items) {
      const Graphic* g = item.graphic;
      f.Add(g);
      f.Add(g->drawRevision());
      f.Add(g->color());
      f.Add(item.clip);
      if (const RectTransform* rt = RectTransformOf(g->object()))
        for (const Vector3& corner : rt->GetWorldCorners()) f.Add(corner);
      const Texture2D* texture = nullptr;
      if (auto* image = dynamic_cast<const Image*>(g); image && image->sprite()) texture = image->sprite()->texture.get();
      if (auto* raw = dynamic_cast<const RawImage*>(g)) texture = raw->texture().get();
      if (texture) {
        f.Add(texture);
        f.Add(texture->revision());
      }
      for (const Shadow* shadow : g->object()->GetComponents<Shadow>())
        if (shadow->enabled()) {
          f.Add(shadow->effectColor());
          f.Add(shadow->effectDistance());
        }
    }
  }
  return f.h;
}

Picture UiRenderer::Render() const {
  Vector2 size = Canvas::defaultScreenSize();
  return Render(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
}

Picture UiRenderer::Render(int width, int height) const {
  Picture picture;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<std::size_t>(width) * height, background);
  return RenderOver(std::move(picture));
}

Picture UiRenderer::RenderOver(Picture picture) const {
  const int width = picture.width, height = picture.height;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      picture.pixels.size() != static_cast<std::size_t>(width) * height)
    return {};

  const std::vector<UiQuad> quads = CollectUiQuads(engine_, width, height);

  PremultipliedTextures textures;
  for (const UiQuad& quad : quads) {
    Surface surface{picture, quad.clip, textures};
    DrawQuad(surface, quad);
  }
  return picture;
}

}  // namespace arbook
