#pragma once
// UiDrawList: what the UI renderers draw, in the order they draw it. Every root canvas of the
// loaded scenes by sortingOrder (equal orders in hierarchy order), inside a canvas the active
// objects in hierarchy order, and for each enabled graphic its shadows and then itself, as
// quads: a quad is a rectangle of a graphic's local plane, mapped to the screen, filled with
// a plain colour, a texture's uv rectangle or a glyph's coverage, tinted by a colour, and
// clipped to a pixel box (the screen, narrowed by every scroll viewport above it). The CPU
// renderer fills each quad pixel by pixel; a GPU renderer draws the same quads.
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/media/texture.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"

namespace arbook {

class Engine;
class Graphic;

// A colour with straight alpha, each channel 0..1.
struct UiRgba {
  float r = 0, g = 0, b = 0, a = 0;
};

// A graphic's local plane to the screen: (a u + c v + tx, b u + d v + ty). Depth is dropped,
// as an overlay canvas looks straight down its z axis.
struct UiAffine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static UiAffine From(const Matrix4x4& m) { return {m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]}; }
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // False for a plane squashed to a line or a point (scale 0), which covers no pixel.
  bool Invert(UiAffine& out) const;
  bool IsTranslation() const;
};

// Pixels [x0, x1) x [y0, y1) that may be drawn.
struct UiPixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  friend bool operator==(const UiPixelBox&, const UiPixelBox&) = default;
};

UiPixelBox Intersect(const UiPixelBox& p, const UiPixelBox& q);
// The pixels whose centres lie in [x, xMax) x [y, yMax).
UiPixelBox PixelsOf(const Rect& r);

struct UiQuad {
  enum class Fill { Solid, Texture, Glyph };
  Fill fill = Fill::Solid;
  UiAffine toScreen;
  Rect local;
  TexturePtr texture;                 // Texture: a usable texture (pixels for its whole size)
  Rect uv{0, 0, 1, 1};                // Texture: the part of it across the quad
  const GlyphBitmap* glyph = nullptr;  // Glyph: a coverage picture with pixels
  FontPtr font;                        // Glyph: the font that keeps the glyph
  UiRgba tint;
  UiPixelBox clip;
};

// One graphic to draw and the pixels it may reach.
struct UiDrawItem {
  const Graphic* graphic;
  UiPixelBox clip;
};

struct UiDrawGroup {
  int order;
  std::vector<UiDrawItem> items;
};

// The graphics in drawing order, groups by sortingOrder, for a screen of `screen`'s pixels.
std::vector<UiDrawGroup> CollectUiDrawGroups(Engine& engine, const UiPixelBox& screen);

// Every quad of the groups, in drawing order.
std::vector<UiQuad> UiQuadsOf(const std::vector<UiDrawGroup>& groups);

// The quads of the UI on a screen of width x height pixels.
std::vector<UiQuad> CollectUiQuads(Engine& engine, int width, int height);

}  // namespace arbook
