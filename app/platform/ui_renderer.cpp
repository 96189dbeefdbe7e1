#include "platform/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/raw_image.h"
#include "platform/rect_transform.h"
#include "platform/scroll_rect.h"
#include "platform/shadow.h"
#include "platform/text.h"

namespace arbook {

namespace {

// Sections: colours and blending, the plane mapping, filling a quad, the samplers, drawing
// each kind of graphic, collecting the draw list.

constexpr int kMaxSide = 16384;

// ---- Colours and blending ------------------------------------------------------------------

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

inline std::uint8_t ToByte(float v) {
  v = v * 255.0f + 0.5f;
  return static_cast<std::uint8_t>(v <= 0 ? 0 : (v >= 255 ? 255 : v));
}

// Straight-alpha "over": the source's share is its alpha, the destination keeps the rest of
// its own.
inline void BlendOver(Color32& d, const Rgba& s) {
  if (s.a <= 0) return;
  if (s.a >= 1) {
    d = {ToByte(s.r), ToByte(s.g), ToByte(s.b), 255};
    return;
  }
  constexpr float k = 1.0f / 255.0f;
  float keep = d.a * k * (1 - s.a);
  float outA = s.a + keep;
  float inv = 1.0f / outA;
  d.r = ToByte((s.r * s.a + d.r * k * keep) * inv);
  d.g = ToByte((s.g * s.a + d.g * k * keep) * inv);
  d.b = ToByte((s.b * s.a + d.b * k * keep) * inv);
  d.a = ToByte(outA);
}

// ---- The plane mapping ---------------------------------------------------------------------

// A graphic's local plane to the screen: (a u + c v + tx, b u + d v + ty). Depth is dropped,
// as an overlay canvas looks straight down its z axis.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine From(const Matrix4x4& m) { return {m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]}; }
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // False for a plane squashed to a line or a point (scale 0), which covers no pixel.
  bool Invert(Affine& out) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-9f) return false;
    float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
  }
  bool IsTranslation() const {
    constexpr float e = 1e-6f;
    return std::fabs(a - 1) < e && std::fabs(d - 1) < e && std::fabs(b) < e && std::fabs(c) < e;
  }
};

// Pixels [x0, x1) x [y0, y1) that may be drawn.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

PixelBox Intersect(const PixelBox& p, const PixelBox& q) {
  return {std::max(p.x0, q.x0), std::max(p.y0, q.y0), std::min(p.x1, q.x1), std::min(p.y1, q.y1)};
}

// The pixels whose centres lie in [x, xMax) x [y, yMax).
PixelBox PixelsOf(const Rect& r) {
  auto lo = [](float v) { return static_cast<int>(std::clamp(std::ceil(v - 0.5f), -1.0f, float(kMaxSide + 1))); };
  return {lo(r.x), lo(r.y), lo(r.xMax()), lo(r.yMax())};
}

// ---- Filling a quad ------------------------------------------------------------------------

struct Surface {
  Picture& picture;
  PixelBox clip;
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

// Calls sample(s, t), s and t running 0..1 across `local`, for every pixel whose centre falls
// inside `local` once mapped to the screen, and blends what it returns.
template <class Sampler>
void FillQuad(Surface& surface, const Affine& toScreen, const Rect& local, Sampler&& sample) {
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
      Rgba colour = sample((u - u0) * invW, (v - v0) * invH);
      BlendOver(row[px], colour);
    }
  }
}

// ---- Samplers ------------------------------------------------------------------------------

// Bilinear over RGBA8 texels (row 0 at the bottom), pixel centres aligned, edges clamped.
// Texels are weighted by their alpha, so clear texels lend no colour to their neighbours.
struct TextureSampler {
  const Color32* texels;
  int width, height;
  Rect uv;
  Rgba tint;

  Rgba operator()(float s, float t) const {
    float x = (uv.x + s * uv.width) * static_cast<float>(width) - 0.5f;
    float y = (uv.y + t * uv.height) * static_cast<float>(height) - 0.5f;
    x = std::clamp(x, 0.0f, static_cast<float>(width - 1));
    y = std::clamp(y, 0.0f, static_cast<float>(height - 1));
    int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const Color32* r0 = texels + static_cast<std::size_t>(y0) * width;
    const Color32* r1 = texels + static_cast<std::size_t>(y1) * width;
    const Color32* taps[4] = {r0 + x0, r0 + x1, r1 + x0, r1 + x1};
    const float weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    float r = 0, g = 0, b = 0, a = 0;
    for (int i = 0; i < 4; ++i) {
      float wa = weights[i] * taps[i]->a;
      r += wa * taps[i]->r;
      g += wa * taps[i]->g;
      b += wa * taps[i]->b;
      a += wa;
    }
    if (a <= 0) return {};
    float inv = 1.0f / (a * 255.0f);
    return {r * inv * tint.r, g * inv * tint.g, b * inv * tint.b, a / 255.0f * tint.a};
  }
};

// Bilinear over a glyph's coverage (top row first); the coverage is the colour's alpha.
struct CoverageSampler {
  const GlyphBitmap* glyph;
  Rgba colour;

  Rgba operator()(float s, float t) const {
    int w = glyph->width, h = glyph->height;
    float x = std::clamp(s * static_cast<float>(w) - 0.5f, 0.0f, static_cast<float>(w - 1));
    float y = std::clamp((1 - t) * static_cast<float>(h) - 0.5f, 0.0f, static_cast<float>(h - 1));
    int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const std::uint8_t* c = glyph->coverage.data();
    float top = c[y0 * w + x0] * (1 - fx) + c[y0 * w + x1] * fx;
    float bottom = c[y1 * w + x0] * (1 - fx) + c[y1 * w + x1] * fx;
    float cover = (top * (1 - fy) + bottom * fy) / 255.0f;
    return {colour.r, colour.g, colour.b, colour.a * cover};
  }
};

// ---- Drawing each kind of graphic ----------------------------------------------------------

Rgba ToRgba(const Color& c) {
  return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)};
}

bool UsableTexture(const Texture2D* texture) {
  return texture && texture->width() > 0 && texture->height() > 0 &&
         texture->GetPixels32().size() == static_cast<std::size_t>(texture->width()) * texture->height();
}

void DrawTexture(Surface& surface, const Affine& m, const Rect& local, const Texture2D* texture, Rect uv,
                 const Rgba& tint) {
  if (!UsableTexture(texture)) {
    FillQuad(surface, m, local, [&](float, float) { return tint; });
    return;
  }
  TextureSampler sampler{texture->GetPixels32().data(), texture->width(), texture->height(), uv, tint};
  FillQuad(surface, m, local, sampler);
}

void DrawImage(Surface& surface, const Image& image, const Affine& m, Rect r, const Rgba& tint) {
  const Texture2D* texture = image.sprite() ? image.sprite()->texture.get() : nullptr;
  if (image.preserveAspect() && UsableTexture(texture) && r.width > 0 && r.height > 0) {
    // The same narrowing as Image::drawRect, in the local plane.
    float aspect = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r = {r.x + (r.width - w) / 2, r.y, w, r.height};
    } else {
      float h = r.width / aspect;
      r = {r.x, r.y + (r.height - h) / 2, r.width, h};
    }
  }
  float fill = image.fillAmount();
  if (fill <= 0) return;
  r.width *= fill;
  DrawTexture(surface, m, r, texture, {0, 0, fill, 1}, tint);
}

const Font& FallbackFont() {
  static const FontPtr font = Font::FromFace("", nullptr);
  return *font;
}

void DrawText(Surface& surface, const Text& text, const Affine& m, const Rect& r, const Rgba& colour) {
  const TextLayout& layout = text.layout();
  if (layout.lines.empty()) return;
  const Font& font = text.font() ? *text.font() : FallbackFont();
  // Without rotation or scale, glyphs are put on whole pixels so they come out as crisp as
  // they were rendered.
  const bool snap = m.IsTranslation();
  const float top = r.yMax() - (r.height - layout.height) * VerticalFraction(text.alignment());
  for (const LayoutLine& line : layout.lines) {
    float lineX = r.x + (r.width - line.width) * HorizontalFraction(text.alignment());
    float baseline = top - line.top - line.ascent;
    for (const LayoutRun& run : line.runs) {
      float pen = lineX + run.x;
      for (char32_t c : run.text) {
        const GlyphBitmap* glyph = font.Glyph(c, run.size);
        if (glyph && glyph->width > 0 && glyph->height > 0) {
          float gx = pen + static_cast<float>(glyph->left);
          float gy = baseline + static_cast<float>(glyph->top - glyph->height);
          if (snap) {
            gx = std::round(gx + m.tx) - m.tx;
            gy = std::round(gy + m.ty) - m.ty;
          }
          Rect box{gx, gy, static_cast<float>(glyph->width), static_cast<float>(glyph->height)};
          FillQuad(surface, m, box, CoverageSampler{glyph, colour});
        }
        pen += font.MeasureCharacter(c, run.size);
      }
    }
  }
}

// One graphic, moved by `offset` in its own plane, in `colour` (the graphic's own or a
// shadow's).
void DrawGraphic(Surface& surface, const Graphic& graphic, Vector2 offset, const Rgba& colour) {
  if (colour.a <= 0) return;
  RectTransform* rt = graphic.rectTransform();
  if (!rt) return;
  Affine m = Affine::From(graphic.object()->transform().LocalToWorld());
  m.tx += m.a * offset.x + m.c * offset.y;
  m.ty += m.b * offset.x + m.d * offset.y;
  Rect r = rt->rect();
  if (auto* image = dynamic_cast<const Image*>(&graphic)) {
    DrawImage(surface, *image, m, r, colour);
  } else if (auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
    DrawTexture(surface, m, r, raw->texture().get(), raw->uvRect(), colour);
  } else if (auto* text = dynamic_cast<const Text*>(&graphic)) {
    DrawText(surface, *text, m, r, colour);
  }
}

void DrawWithShadows(Surface& surface, const Graphic& graphic) {
  Rgba own = ToRgba(graphic.color());
  for (const auto& component : graphic.object()->components()) {
    auto* shadow = dynamic_cast<const Shadow*>(component.get());
    if (!shadow || !shadow->enabled()) continue;
    Rgba colour = ToRgba(shadow->effectColor());
    if (shadow->useGraphicAlpha()) colour.a *= own.a;
    DrawGraphic(surface, graphic, shadow->effectDistance(), colour);
  }
  DrawGraphic(surface, graphic, {0, 0}, own);
}

// ---- Collecting the draw list --------------------------------------------------------------

struct DrawItem {
  const Graphic* graphic;
  PixelBox clip;
};

struct DrawGroup {
  int order;
  std::vector<DrawItem> items;
};

struct Collector {
  const std::unordered_set<const Object*>& viewports;
  std::vector<DrawGroup>& groups;

  // Mirrors the event system's walk, so what is drawn on top is what a tap reaches.
  void Walk(const Object* obj, int group, PixelBox clip) {
    if (!obj->activeInHierarchy() || obj->pendingDestroy()) return;
    if (Canvas* c = obj->GetComponent<Canvas>()) {
      if (!c->isActiveAndEnabled()) return;
      if (group < 0 || c->overrideSorting()) {
        groups.push_back({c->sortingOrder(), {}});
        group = static_cast<int>(groups.size()) - 1;
      }
    }
    if (viewports.count(obj)) clip = Intersect(clip, PixelsOf(obj->rectTransform()->ScreenRect()));
    if (clip.empty()) return;
    if (group >= 0) {
      for (const auto& comp : obj->components()) {
        auto* g = dynamic_cast<const Graphic*>(comp.get());
        if (g && g->enabled()) groups[group].items.push_back({g, clip});
      }
    }
    for (const auto& child : obj->children()) Walk(child.get(), group, clip);
  }
};

}  // namespace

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

  std::unordered_set<const Object*> viewports;
  for (ScrollRect* scroll : engine_.FindObjectsOfType<ScrollRect>()) {
    RectTransform* viewport = scroll->viewport();
    if (viewport && viewport->object()) viewports.insert(viewport->object());
  }
  std::vector<DrawGroup> groups;
  Collector collector{viewports, groups};
  const PixelBox screen{0, 0, width, height};
  for (Scene* scene : engine_.scenes().LoadedScenes())
    for (const auto& root : scene->roots()) collector.Walk(root.get(), -1, screen);
  std::stable_sort(groups.begin(), groups.end(),
                   [](const DrawGroup& a, const DrawGroup& b) { return a.order < b.order; });

  for (const DrawGroup& group : groups) {
    for (const DrawItem& item : group.items) {
      Surface surface{picture, item.clip};
      DrawWithShadows(surface, *item.graphic);
    }
  }
  return picture;
}

}  // namespace arbook
