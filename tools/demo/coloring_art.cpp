/*
 * Builds the list of named, sized pieces for the colouring screen. Nothing is painted while the
 * list is made: each piece carries a function that creates its own canvas, runs the drawing code
 * and hands over the pixels. Most buttons go through Icon, which lays a cream glyph on a round
 * badge, and later fills add colours on top, so the order of fills is the order of layers.
 */
#include "demo/coloring_art.h"

#include <functional>
#include <string>

#include "demo/art_kit.h"
#include "demo/smooth_canvas.h"

namespace arbook::demo {

using namespace art;

namespace {

ArtPiece Piece(const std::string& name, int w, int h, std::function<void(SmoothCanvas&)> draw) {
  // Size and drawing function are captured by value because the piece outlives this call.
  return {"ui/" + name, w, h, [w, h, draw] {
            SmoothCanvas c(w, h);
            draw(c);
            return std::move(c).TakePicture();
          }};
}

// Icons are drawn on a 160 grid, scaled to the canvas.
struct Grid {
  // Pixels per grid unit, taken from the width alone, so shapes keep their proportions.
  double s;
  explicit Grid(const SmoothCanvas& c) : s(c.width() / 160.0) {}
  Point operator()(double x, double y) const { return {x * s, y * s}; }
  double operator()(double v) const { return v * s; }
};

void Icon(SmoothCanvas& c, Color32 base, const std::function<Shape(const Grid&)>& glyph) {
  const Grid g(c);
  Badge(c, g(80, 84), g(68), base);
  c.Fill(glyph(g), kCream);
}

Shape Arrow(const Grid& g, bool left) {
  // Mirrors the head about x = 80: its tip is at 50 for left and 110 for right. The arc's angles
  // mirror the same way, as 2.94 is about pi - 0.2 and -0.16 about pi - 3.3. Change both sides
  // together.
  const double dir = left ? -1 : 1;
  const Shape curve = StrokeShape(Arc(g(80, 76), g(26), left ? 0.2 : 2.94, left ? 3.3 : -0.16, 16), g(12));
  const Shape head = PolygonShape({g(80 + dir * 2, 118), g(80 + dir * 30, 102), g(80 + dir * 2, 86)});
  return curve | head;
}

void Frame(SmoothCanvas& c) {
  const double w = c.width(), h = c.height();
  // The window is centred, as the export centres the drawing in the frame.
  const double wx0 = (w - kFrameWindow) / 2, wy0 = (h - kFrameWindow) / 2;
  const Shape window = RoundRectShape(wx0, wy0, wx0 + kFrameWindow, wy0 + kFrameWindow, 24);
  // The window is cut out of the card, not painted over, so the canvas there stays as it began.
  const Shape card = RoundRectShape(0, 0, w, h, 60) - window;
  c.Fill(card, Vertical(0, kPeach, h, kCream));
  // The first point is repeated to close the border. Its centre line lies 14 pixels outside the
  // window, and subtracting the window keeps the opening clear of the stroke.
  c.Fill(StrokeShape({{wx0 - 14, wy0 - 14}, {wx0 + kFrameWindow + 14, wy0 - 14}, {wx0 + kFrameWindow + 14, wy0 + kFrameWindow + 14},
                      {wx0 - 14, wy0 + kFrameWindow + 14}, {wx0 - 14, wy0 - 14}},
                     12) - window,
         kOrange);
  for (int i = 0; i < 7; ++i) {
    const Color32 tints[] = {kRed, kOrange, kYellow, kGreen, kSky, kPurple, kPink};
    // At a width of 1200 the seven stars stand 160 apart, from x = 120 to 1080.
    c.Fill(RoundStar({120.0 + i * (w - 240) / 6, 130}, 34, i * 0.3), tints[i]);
    c.Fill(CircleShape({120.0 + i * (w - 240) / 6, h - 70}, 18), WithAlpha(tints[i], 200));
  }
}

}  // namespace

std::vector<ArtPiece> ColoringArt() {
  std::vector<ArtPiece> art;
  auto add = [&art](const std::string& name, int w, int h, std::function<void(SmoothCanvas&)> draw) {
    art.push_back(Piece(name, w, h, std::move(draw)));
  };
  add("colorBg", 1080, 1920, [](SmoothCanvas& c) {
    c.Fill(Everything(c), Vertical(0, kPeach, c.height(), kCream));
    for (int i = 0; i < 12; ++i)
      c.Fill(CircleShape({90.0 * i + 40, 60.0 + (i % 3) * 30}, 26), WithAlpha(i % 2 ? kSky : kPink, 90));
  });
  add("homeButton", 160, 160, [](SmoothCanvas& c) {
    Icon(c, kGreen, [](const Grid& g) {
      return PolygonShape({g(46, 84), g(80, 116), g(114, 84)}) | RoundRectShape(g(56), g(50), g(104), g(88), g(4));
    });
  });
  add("paletteButton", 160, 160, [](SmoothCanvas& c) {
    Icon(c, kPurple, [](const Grid& g) {
      // The thumb hole is subtracted, so the badge's colour shows through it.
      return EllipseShape(g(80, 84), g(38), g(32)) - CircleShape(g(96, 70), g(8));
    });
    const Grid g(c);
    const Color32 dots[] = {kRed, kYellow, kGreen, kSky};
    // Painted after Icon, or the cream palette would cover the dots.
    for (int i = 0; i < 4; ++i) c.Fill(CircleShape(g(58.0 + i * 14, 96.0 - (i % 2) * 6), g(6)), dots[i]);
  });
  add("eraserButton", 160, 160, [](SmoothCanvas& c) {
    Icon(c, kSky, [](const Grid& g) {
      return PolygonShape({g(50, 78), g(86, 114), g(112, 88), g(76, 52)}).Grown(g(2));
    });
    const Grid g(c);
    // Covers 4/9 of the eraser's length. It uses the corners before growing, which leaves a thin
    // cream rim around the pink.
    c.Fill(PolygonShape({g(50, 78), g(66, 94), g(92, 68), g(76, 52)}), kPink);
  });
  add("optionButton", 160, 160, [](SmoothCanvas& c) {
    Icon(c, kOrange, [](const Grid& g) {
      return CircleShape(g(52, 84), g(10)) | CircleShape(g(80, 84), g(10)) | CircleShape(g(108, 84), g(10));
    });
  });
  add("undoButton", 160, 160, [](SmoothCanvas& c) { Icon(c, kTeal, [](const Grid& g) { return Arrow(g, true); }); });
  add("redoButton", 160, 160, [](SmoothCanvas& c) { Icon(c, kTeal, [](const Grid& g) { return Arrow(g, false); }); });
  add("whiteButton", 160, 160, [](SmoothCanvas& c) {
    const Grid g(c);
    // Icon's glyph is cream, so the pure white disc is painted here directly.
    Badge(c, g(80, 84), g(68), kGrey);
    c.Fill(CircleShape(g(80, 84), g(44)), kWhite);
  });
  // The slot is white so that its image colour is the palette colour.
  add("paletteSlot", 120, 120, [](SmoothCanvas& c) {
    // The shadow lies 6 pixels lower and goes first, so the slot covers all but its lower edge.
    c.Soft(CircleShape({60, 56}, 50), kShadow, 6);
    c.Fill(CircleShape({60, 62}, 50), kWhite);
  });
  add("paletteMarker", 140, 140, [](SmoothCanvas& c) {
    // A ring 10 pixels wide; its inner radius of 56 is larger than the slot's 50, so it can
    // surround a slot at the same scale.
    c.Fill(CircleShape({70, 72}, 66) - CircleShape({70, 72}, 56), kBrown);
  });
  add("cellFrame", 256, 256, [](SmoothCanvas& c) { c.Fill(RoundRectShape(0, 0, 256, 256, 28), kWhite); });
  add("toolBar", 1080, 300, [](SmoothCanvas& c) {
    Panel(c, {10, 10, c.width() - 10.0, c.height() - 10.0}, 50, kCream, kOrange, 8);
  });
  add("colorFrame", kFrameWidth, kFrameHeight, Frame);
  return art;
}

}  // namespace arbook::demo
