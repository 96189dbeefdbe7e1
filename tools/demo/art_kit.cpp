/*
 * Mixes the colours and stacks the layers that the UI art is built from. The drawing functions
 * work from back to front on the caller's canvas: a soft shadow first, then the body, then light
 * or line details, so the order of the calls decides what stays visible. Sizes are derived from
 * the radius, width or depth passed in, which lets one piece scale to many pictures. The y axis
 * points up, so shadows move by a negative y.
 */
#include "demo/art_kit.h"

#include <algorithm>
#include <cmath>

namespace arbook::demo::art {

// Blends each channel from a at t = 0 to b at t = 1: 100 toward 200 at 0.35 gives 135. Nothing
// clamps the result, so t has to stay within 0 to 1.
Color32 Mix(Color32 a, Color32 b, double t) {
  auto m = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// White takes the alpha of c, so blending changes the colour but not the opacity.
Color32 Lighter(Color32 c, double t) { return Mix(c, Color32{255, 255, 255, c.a}, t); }

Color32 Darker(Color32 c, double t) { return Mix(c, Color32{96, 48, 20, c.a}, t); }

Color32 WithAlpha(Color32 c, int alpha) { return {c.r, c.g, c.b, static_cast<std::uint8_t>(std::clamp(alpha, 0, 255))}; }

Gradient Vertical(double y0, Color32 bottom, double y1, Color32 top) { return {{0, y0}, bottom, {0, y1}, top}; }

Shape Everything(const SmoothCanvas& c) {
  // Reaches 2 units past each side, which keeps the shape's own edge off the picture.
  return RoundRectShape(-2, -2, c.width() + 2, c.height() + 2, 0);
}

void Badge(SmoothCanvas& c, Point p, double r, Color32 base) {
  const Shape face = CircleShape(p, r);
  c.Soft(face.Moved(0, -r * 0.06), kShadow, r * 0.08);
  c.Fill(face, Vertical(p.y - r, base, p.y + r, Lighter(base, 0.35)));
  // The ring's circle is pulled in by half the rim: for r = 100 the rim is 7 wide on a radius of
  // 96.5.
  const double rim = r * 0.07;
  c.Fill(CircleShape(p, r - rim / 2).Outline(rim), WithAlpha(kWhite, 235));
  c.Fill(EllipseShape({p.x, p.y + r * 0.5}, r * 0.52, r * 0.26), WithAlpha(kWhite, 50));
}

void Plate(SmoothCanvas& c, Bounds b, double r, Color32 base, double depth) {
  const Shape whole = RoundRectShape(b.x0, b.y0, b.x1, b.y1, r);
  // The face starts depth above the bottom of the box, so a strip of the darker body shows below
  // it as the raised edge.
  const Shape face = RoundRectShape(b.x0, b.y0 + depth, b.x1, b.y1, r);
  c.Soft(whole.Moved(0, -depth * 0.4), kShadow, std::max(3.0, depth * 0.8));
  c.Fill(whole, Darker(base, 0.22));
  c.Fill(face, Vertical(b.y0 + depth, base, b.y1, Lighter(base, 0.3)));
  // The gloss covers the upper half of the face. For a box from 0 to 60 with depth 8 it runs from
  // 34 to 55.2, and the intersection with face keeps it inside the rounded corners.
  const double mid = (b.y0 + depth + b.y1) / 2;
  c.Fill(RoundRectShape(b.x0 + r * 0.35, mid, b.x1 - r * 0.35, b.y1 - depth * 0.6, r * 0.7) & face,
         WithAlpha(kWhite, 46));
  c.Fill(face.Grown(-3).Outline(3), WithAlpha(kWhite, 120));
}

void Panel(SmoothCanvas& c, Bounds b, double r, Color32 fill, Color32 border, double w) {
  const Shape shape = RoundRectShape(b.x0, b.y0, b.x1, b.y1, r);
  c.Soft(shape.Moved(0, -w * 0.6), kShadow, w * 1.2);
  c.Fill(shape, Vertical(b.y0, Mix(fill, kPeach, 0.35), b.y1, fill));
  c.Fill(shape.Grown(-w / 2).Outline(w), border);
  c.Fill(shape.Grown(-w * 2.2).Outline(2.5), WithAlpha(border, 90));
}

void OpenBook(SmoothCanvas& c, Point p, double width, Color32 cover, Color32 lines) {
  const double h = width * 0.32, half = width / 2, dip = width * 0.05;
  // One half of the book, with s = -1 for left and 1 for right. The corners at the spine lie dip
  // closer to the middle than the outer ones, and inset shrinks the half so that a page leaves the
  // cover showing around it.
  auto side = [&](double s, double inset) {
    return PolygonShape({{p.x, p.y - h + dip + inset},
                         {p.x + s * (half - inset), p.y - h + inset},
                         {p.x + s * (half - inset), p.y + h - inset * 0.5},
                         {p.x, p.y + h - dip - inset * 0.5}})
        .Grown(width * 0.02);
  };
  const double pageInset = width * 0.045;
  // Both halves are joined into one shape, so their shadows do not add up at the spine.
  c.Soft((side(-1, 0) | side(1, 0)).Moved(0, -width * 0.02), kShadow, width * 0.025);
  c.Fill(side(-1, 0) | side(1, 0), cover);
  for (double s : {-1.0, 1.0}) {
    c.Fill(side(s, pageInset), Gradient{{p.x, 0}, Mix(kCream, kPeach, 0.6), {p.x + s * half, 0}, kCream});
    for (int i = 0; i < 3; ++i) {
      const double y = p.y + h * (0.35 - i * 0.3);
      // The last and lowest line is shorter: it ends at 0.58 of the half width instead of 0.78.
      const double x0 = p.x + s * half * 0.22, x1 = p.x + s * half * (0.78 - (i == 2) * 0.2);
      c.Fill(StrokeShape({{x0, y - dip * 0.4}, {x1, y}}, width * 0.03), lines);
    }
  }
  c.Fill(StrokeShape({{p.x, p.y - h + dip + pageInset}, {p.x, p.y + h - dip}}, width * 0.018), Darker(cover, 0.2));
}

Shape RoundStar(Point p, double outer, double rotation) {
  // The star is built smaller by the rounding and grown back: outer 100 gives a star of 88 grown
  // by 12, which rounds its tips.
  const double round = outer * 0.12;
  return PolygonShape(Star(p, outer - round, (outer - round) * 0.48, 5, rotation)).Grown(round);
}

Shape Tick(Point p, double s, double w) {
  return StrokeShape({{p.x - s * 0.36, p.y + s * 0.02}, {p.x - s * 0.1, p.y - s * 0.26}, {p.x + s * 0.38, p.y + s * 0.3}}, w);
}

}  // namespace arbook::demo::art
