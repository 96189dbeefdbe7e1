/*
 * Builds the UI's draw list in two stages. A walk over the loaded scenes first sorts enabled
 * graphics into canvas groups, passing each object's group and clip box down by value, so what a
 * subtree changes does not leak to its siblings. Each graphic is then expanded into quads appended
 * to one shared vector, whose order is the painting order. Graphics are held by raw pointer
 * between the stages, so the groups must be used while those objects are alive.
 */
#include "platform/ui/ui_draw_list.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/shadow.h"
#include "platform/ui/text.h"

namespace arbook {

namespace {

constexpr int kMaxSide = 16384;

UiRgba ToRgba(const Color& c) { return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)}; }

// The pixel count must match the size, as samplers index texels by width and height. The cast
// comes before the multiplication so the product is not computed in int.
bool UsableTexture(const Texture2D* texture) {
  return texture && texture->width() > 0 && texture->height() > 0 &&
         texture->GetPixels32().size() == static_cast<std::size_t>(texture->width()) * texture->height();
}

// Sections: the quads of each kind of graphic, then collecting the graphics.

struct QuadSink {
  std::vector<UiQuad>& quads;
  UiPixelBox clip;

  // Without a usable texture the quad keeps its default Solid fill, so an image with no sprite
  // shows as a plain rectangle of its tint.
  void Texture(const UiAffine& m, const Rect& local, const TexturePtr& texture, Rect uv, const UiRgba& tint) {
    UiQuad q;
    q.toScreen = m;
    q.local = local;
    q.tint = tint;
    q.clip = clip;
    if (UsableTexture(texture.get())) {
      q.fill = UiQuad::Fill::Texture;
      q.texture = texture;
      q.uv = uv;
    }
    quads.push_back(std::move(q));
  }

  void Image(const arbook::Image& image, const UiAffine& m, Rect r, const UiRgba& tint) {
    static const TexturePtr none;
    const TexturePtr& texture = image.sprite() ? image.sprite()->texture : none;
    if (image.preserveAspect() && UsableTexture(texture.get()) && r.width > 0 && r.height > 0) {
      // The same narrowing as Image::drawRect, in the local plane.
      float aspect = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
      // The rectangle is too wide for the picture, so it is narrowed and centred: a square texture
      // in a 200 x 100 rectangle gets w = 100 and moves right by 50.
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
    // Cutting the rectangle and the uv width by the same fraction crops the picture from the right
    // instead of squeezing it. This follows the aspect step, so the fraction is of the fitted
    // picture.
    r.width *= fill;
    Texture(m, r, texture, {0, 0, fill, 1}, tint);
  }

  static const FontPtr& FallbackFont() {
    static const FontPtr font = Font::FromFace("", nullptr);
    return font;
  }

  void Text(const arbook::Text& text, const UiAffine& m, const Rect& r, const UiRgba& colour) {
    const TextLayout& layout = text.layout();
    if (layout.lines.empty()) return;
    const FontPtr& font = text.font() ? text.font() : FallbackFont();
    // Without rotation or scale, glyphs are put on whole pixels so they come out as crisp as
    // they were rendered.
    const bool snap = m.IsTranslation();
    // Local y grows upwards while layout offsets grow downwards, hence the subtractions. With yMax
    // 100, height 100, a text 40 high and a fraction of 0.5, top is 70; a line at 20 with ascent
    // 15 then has its baseline at 35.
    const float top = r.yMax() - (r.height - layout.height) * VerticalFraction(text.alignment());
    for (const LayoutLine& line : layout.lines) {
      float lineX = r.x + (r.width - line.width) * HorizontalFraction(text.alignment());
      float baseline = top - line.top - line.ascent;
      for (const LayoutRun& run : line.runs) {
        float pen = lineX + run.x;
        for (char32_t c : run.text) {
          const GlyphBitmap* glyph = font->Glyph(c, run.size);
          if (glyph && glyph->width > 0 && glyph->height > 0 &&
              glyph->coverage.size() == static_cast<std::size_t>(glyph->width) * glyph->height) {
            float gx = pen + static_cast<float>(glyph->left);
            // The bottom edge of the bitmap: with top 9 and height 12 it lies 3 below the
            // baseline.
            float gy = baseline + static_cast<float>(glyph->top - glyph->height);
            if (snap) {
              // Rounding happens in screen space and the shift is taken off again, because the
              // quad's own mapping adds it back.
              gx = std::round(gx + m.tx) - m.tx;
              gy = std::round(gy + m.ty) - m.ty;
            }
            UiQuad q;
            q.fill = UiQuad::Fill::Glyph;
            q.toScreen = m;
            q.local = {gx, gy, static_cast<float>(glyph->width), static_cast<float>(glyph->height)};
            q.glyph = glyph;
            q.font = font;
            q.tint = colour;
            q.clip = clip;
            quads.push_back(std::move(q));
          }
          // The pen also advances for characters without a bitmap, such as blanks.
          pen += font->MeasureCharacter(c, run.size);
        }
      }
    }
  }

  // One graphic, moved by `offset` in its own plane, in `colour` (the graphic's own or a
  // shadow's).
  void Graphic(const arbook::Graphic& graphic, Vector2 offset, const UiRgba& colour) {
    if (colour.a <= 0) return;
    RectTransform* rt = graphic.rectTransform();
    if (!rt) return;
    UiAffine m = UiAffine::From(graphic.object()->transform().LocalToWorld());
    // The offset passes through the linear part of the mapping, so it turns and scales with the
    // graphic: at scale 2, (3, -3) moves it by (6, -6) on the screen.
    m.tx += m.a * offset.x + m.c * offset.y;
    m.ty += m.b * offset.x + m.d * offset.y;
    Rect r = rt->rect();
    if (auto* image = dynamic_cast<const arbook::Image*>(&graphic)) {
      Image(*image, m, r, colour);
    } else if (auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
      Texture(m, r, raw->texture(), raw->uvRect(), colour);
    } else if (auto* text = dynamic_cast<const arbook::Text*>(&graphic)) {
      Text(*text, m, r, colour);
    }
  }

  // Shadows are pushed first so that they lie underneath. Each one repeats the graphic alone, not
  // the shadows before it. With useGraphicAlpha, a shadow alpha of 0.5 on a graphic of alpha 0.5
  // gives 0.25.
  void WithShadows(const arbook::Graphic& graphic) {
    UiRgba own = ToRgba(graphic.color());
    for (const auto& component : graphic.object()->components()) {
      auto* shadow = dynamic_cast<const Shadow*>(component.get());
      if (!shadow || !shadow->enabled()) continue;
      UiRgba colour = ToRgba(shadow->effectColor());
      if (shadow->useGraphicAlpha()) colour.a *= own.a;
      Graphic(graphic, shadow->effectDistance(), colour);
    }
    Graphic(graphic, {0, 0}, own);
  }
};

struct Collector {
  const std::unordered_set<const Object*>& viewports;
  std::vector<UiDrawGroup>& groups;

  // Mirrors the event system's walk, so what is drawn on top is what a tap reaches.
  void Walk(const Object* obj, int group, UiPixelBox clip) {
    if (!obj->activeInHierarchy() || obj->pendingDestroy()) return;
    if (Canvas* c = obj->GetComponent<Canvas>()) {
      if (!c->isActiveAndEnabled()) return;
      // A group of -1 means no canvas lies above. A nested canvas without overrideSorting stays in
      // the outer group.
      if (group < 0 || c->overrideSorting()) {
        groups.push_back({c->sortingOrder(), {}});
        // An index rather than a reference, since deeper canvases may grow the vector and move its
        // elements.
        group = static_cast<int>(groups.size()) - 1;
      }
    }
    // The viewport's own graphic is clipped too, not just its descendants.
    if (viewports.count(obj)) clip = Intersect(clip, PixelsOf(RectTransformOf(obj)->ScreenRect()));
    // Clips only shrink on the way down, so nothing below an empty one could be drawn.
    if (clip.empty()) return;
    if (group >= 0) {
      for (const auto& comp : obj->components()) {
        auto* g = dynamic_cast<const arbook::Graphic*>(comp.get());
        if (g && g->enabled()) groups[group].items.push_back({g, clip});
      }
    }
    for (const auto& child : obj->children()) Walk(child.get(), group, clip);
  }
};

}  // namespace

bool UiAffine::Invert(UiAffine& out) const {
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

bool UiAffine::IsTranslation() const {
  constexpr float e = 1e-6f;
  return std::fabs(a - 1) < e && std::fabs(d - 1) < e && std::fabs(b) < e && std::fabs(c) < e;
}

// Boxes that do not overlap give x0 >= x1 or y0 >= y1, which empty() reports.
UiPixelBox Intersect(const UiPixelBox& p, const UiPixelBox& q) {
  return {std::max(p.x0, q.x0), std::max(p.y0, q.y0), std::min(p.x1, q.x1), std::min(p.y1, q.y1)};
}

UiPixelBox PixelsOf(const Rect& r) {
  // Pixel n has its centre at n + 0.5, so an edge at 10.5 gives 10 and one at 10.6 gives 11. The
  // same rounding for both ends lets touching rectangles share no pixel. Clamping before the cast
  // keeps huge values within int.
  auto lo = [](float v) { return static_cast<int>(std::clamp(std::ceil(v - 0.5f), -1.0f, float(kMaxSide + 1))); };
  return {lo(r.x), lo(r.y), lo(r.xMax()), lo(r.yMax())};
}

std::vector<UiDrawGroup> CollectUiDrawGroups(Engine& engine, const UiPixelBox& screen) {
  std::unordered_set<const Object*> viewports;
  for (ScrollRect* scroll : engine.FindObjectsOfType<ScrollRect>()) {
    RectTransform* viewport = scroll->viewport();
    if (viewport && viewport->object()) viewports.insert(viewport->object());
  }
  std::vector<UiDrawGroup> groups;
  Collector collector{viewports, groups};
  for (Scene* scene : engine.scenes().LoadedScenes())
    for (const auto& root : scene->roots()) collector.Walk(root.get(), -1, screen);
  // Stability keeps equal orders in the order the walk met them. Nested canvases that override
  // sorting compete here with the root ones.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const UiDrawGroup& a, const UiDrawGroup& b) { return a.order < b.order; });
  return groups;
}

std::vector<UiQuad> UiQuadsOf(const std::vector<UiDrawGroup>& groups) {
  std::vector<UiQuad> quads;
  for (const UiDrawGroup& group : groups) {
    for (const UiDrawItem& item : group.items) {
      QuadSink sink{quads, item.clip};
      sink.WithShadows(*item.graphic);
    }
  }
  return quads;
}

std::vector<UiQuad> CollectUiQuads(Engine& engine, int width, int height) {
  return UiQuadsOf(CollectUiDrawGroups(engine, UiPixelBox{0, 0, width, height}));
}

}  // namespace arbook
