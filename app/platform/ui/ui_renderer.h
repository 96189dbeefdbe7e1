#pragma once
// UiRenderer: draws what the UI shows into a picture, on the CPU, for screenshots and hosts
// without a GPU. The screen starts as the background colour; then every root canvas of the
// loaded scenes is drawn by sortingOrder (equal orders in hierarchy order), and inside a canvas
// the active objects in hierarchy order, later siblings on top, the enabled graphics of each:
//   Image    its sprite scaled bilinearly into the rectangle (or a plain rectangle without
//            one), tinted by the colour; preserveAspect and fillAmount (from the left) apply
//   RawImage its texture's uvRect, scaled the same way
//   Text     its last layout, glyph by glyph from the font, at each run's size
//   Shadow   the graphic once more beneath it, moved by the effect distance, in its colour
// Pixels are mapped back through the object's transform, so rotated and scaled rectangles
// are drawn too; a pixel is covered when its centre lies inside (no edge smoothing). Colours
// are blended "over" with straight alpha. Whatever lies under a scroll rect's viewport is
// clipped to the viewport's screen rectangle. What is drawn, in what order, comes as quads
// from ui_draw_list.h, which the GL pipeline (backends/gles) draws as well; this renderer is
// its fallback where GL cannot start and its reference in tests.
#include <cstdint>

#include "platform/engine/color.h"
#include "platform/media/picture_codec.h"

namespace arbook {

class Engine;

class UiRenderer {
 public:
  explicit UiRenderer(Engine& engine) : engine_(engine) {}

  Color32 background{0, 0, 0, 255};

  // A picture of the default screen size (Canvas::defaultScreenSize()).
  Picture Render() const;
  // Empty for a size that is not positive.
  Picture Render(int width, int height) const;
  // The UI drawn over `under` (the 3D frame) instead of the background, at its size; empty
  // for an empty or malformed picture.
  Picture RenderOver(Picture under) const;

  // A fingerprint of everything a render would draw (which graphics, in what order, where,
  // in what colour, at what revision of their pictures): equal fingerprints mean an equal
  // picture, so a host may show the last one again instead of drawing anew.
  std::uint64_t Signature() const;

 private:
  Engine& engine_;
};

}  // namespace arbook
