/*
 * Builds the catalogue of flat UI pictures as named, sized drawing jobs, together with the
 * painters that most of those jobs run. UiArt only fills the list: through Piece it wraps a
 * painter in a closure, and pixels appear when that closure is called. The closure then makes a
 * transparent canvas, lets the painter lay shapes on it from back to front, and moves the finished
 * picture out. The order of fills inside a painter is therefore its layering, and y grows upward
 * throughout. Character portraits take a longer route, since the figure is drawn over a badge
 * picture that is already finished.
 */
#include "demo/ui_art.h"

#include <cmath>
#include <numbers>

#include "demo/art_kit.h"
#include "demo/art_text.h"
#include "demo/figure_portrait.h"
#include "demo/figures.h"
#include "demo/scene_art.h"

namespace arbook::demo {

using namespace art;

namespace {

constexpr double kPi = std::numbers::pi;

// Icons are designed on a 160 grid and scaled to the canvas.
struct Grid {
  // Pixels per design unit, taken from the width alone, so painters that use a Grid need square
  // canvases. A 160 pixel canvas gives 1, a 180 pixel one 1.125 and a 300 pixel one 1.875.
  double s;
  explicit Grid(const SmoothCanvas& c) : s(c.width() / 160.0) {}
  // Two arguments scale a position and one argument scales a length, so g(80, 84) is a point while
  // g(68) is a radius.
  Point operator()(double x, double y) const { return {x * s, y * s}; }
  double operator()(double v) const { return v * s; }
};

// On and off differ in more than colour: only the signed-in face gets a smile, cheeks and the
// green dot, while the other has a flat mouth.
void Person(SmoothCanvas& c, bool on) {
  const Grid g(c);
  // With radius 68 around y = 84 the badge runs from 16 to 152, which leaves 16 units below it and
  // 8 above.
  const Point centre = g(80, 84);
  Badge(c, centre, g(68), on ? kOrange : kGrey);
  const Color32 body = on ? kCream : Color32{236, 233, 228, 255};
  const Color32 face = on ? kBrown : Color32{150, 146, 140, 255};
  const Shape inner = CircleShape(centre, g(63));
  // The shoulders' ellipse reaches down to y = 14, below the badge's own edge at 16. Intersecting
  // it with this slightly smaller circle cuts the shoulders off along a curve inside the badge.
  c.Fill(EllipseShape(g(80, 46), g(40), g(32)) & inner, body);
  c.Fill(CircleShape(g(80, 102), g(24)), body);
  c.Fill(CircleShape(g(71, 106), g(3.4)), face);
  c.Fill(CircleShape(g(89, 106), g(3.4)), face);
  if (on) {
    // Angles run counter-clockwise with y up, so 1.2 pi to 1.8 pi passes through 1.5 pi, the
    // lowest point, and the arc curves as a smile. An arc from 0.2 pi to 0.8 pi would be a frown.
    c.Fill(StrokeShape(Arc(g(80, 103), g(9), kPi * 1.2, kPi * 1.8, 12), g(3.2)), face);
    c.Fill(CircleShape(g(64, 97), g(4.5)), WithAlpha(kPink, 150));
    c.Fill(CircleShape(g(96, 97), g(4.5)), WithAlpha(kPink, 150));
    // The white disc has to come before the green one: radius 18 under 13.5 leaves a 4.5 unit ring
    // that separates the dot from the badge.
    c.Fill(CircleShape(g(124, 42), g(18)), kWhite);
    c.Fill(CircleShape(g(124, 42), g(13.5)), Vertical(g(28), Color32{70, 180, 80, 255}, g(56), Color32{140, 220, 120, 255}));
  } else {
    c.Fill(StrokeShape({g(74, 95), g(86, 95)}, g(3)), face);
  }
}

// The box and the cone overlap between x = 53 and 60, so the union has no seam. Growing the cone
// by 3 rounds its corners and pushes its right edge from 82 to 85.
Shape Speaker(const Grid& g) {
  return RoundRectShape(g(38), g(68), g(60), g(100), g(4)) |
         PolygonShape({g(56, 72), g(82, 52), g(82, 116), g(56, 96)}).Grown(g(3));
}

void Sound(SmoothCanvas& c, bool on) {
  const Grid g(c);
  Badge(c, g(80, 84), g(68), on ? kSky : Color32{168, 178, 190, 255});
  // The muted speaker shifts 6 units left to clear the cross: its right edge moves from 85 to 79,
  // and the cross with its round caps begins near 91.
  c.Fill(Speaker(g).Moved(on ? 0 : -g(6), 0), kCream);
  if (on) {
    // Both waves share a centre just right of the cone and open 0.85 radians either side of the +x
    // direction, so they read as sound leaving the speaker.
    for (double r : {18.0, 33.0}) c.Fill(StrokeShape(Arc(g(86, 84), g(r), -0.85, 0.85, 16), g(7)), kCream);
  } else {
    const Point m = g(108, 84);
    const double d = g(13);
    c.Fill(StrokeShape({{m.x - d, m.y - d}, {m.x + d, m.y + d}}, g(8.5)) |
               StrokeShape({{m.x - d, m.y + d}, {m.x + d, m.y - d}}, g(8.5)),
           kRed);
  }
}

// "i" drawn as shapes: a dot over a rounded stem.
Shape InfoMark(Point centre, double height) {
  // Proportions follow the height. The stem's lower end is raised by w / 2 because the round cap
  // adds that much back, which puts its foot at 0.42 of the height below centre. The upper cap
  // ends at 0.16 and the dot starts near 0.22, so a gap stays between them: about 5 units for a
  // height of 78.
  const double w = height * 0.22;
  return CircleShape({centre.x, centre.y + height * 0.36}, w * 0.62) |
         StrokeShape({{centre.x, centre.y - height * 0.42 + w / 2}, {centre.x, centre.y + height * 0.05}}, w);
}

void AboutButton(SmoothCanvas& c) {
  const Grid g(c);
  Plate(c, {g(10), g(12), g(150), g(150)}, g(40), kPurple, g(7));
  c.Fill(InfoMark(g(80, 85), g(78)), kCream);
}

// The language pill: its name, and an arrow that points down when closed, up when open.
void LanguagePill(SmoothCanvas& c, const std::string& name, Script script, bool on) {
  const double w = c.width(), h = c.height();
  // The margins are fixed pixels and larger at the bottom, where the shadow is shifted by 3. On a
  // 360 by 120 canvas the pill spans 8 to 352 and 12 to 114, so r is 51 and the ends are full half
  // circles.
  const Bounds box{8, 12, w - 8, h - 6};
  const double r = (box.y1 - box.y0) / 2;
  const Shape pill = RoundRectShape(box.x0, box.y0, box.x1, box.y1, r);
  c.Soft(pill.Moved(0, -3), kShadow, 5);
  if (on) {
    c.Fill(pill, Vertical(box.y0, kOrange, box.y1, kYellow));
    // Moving the edge in by half the band's width before outlining keeps the band inside the
    // silhouette: here it covers the outermost 5 pixels of the pill. A plain Outline(5) would
    // spill 2.5 pixels beyond it. Other rims below use the same pairing.
    c.Fill(pill.Grown(-2.5).Outline(5), kWhite);
  } else {
    c.Fill(pill, Vertical(box.y0, Mix(kCream, kPeach, 0.5), box.y1, kCream));
    c.Fill(pill.Grown(-2.5).Outline(5), kOrange);
  }
  c.Fill(RoundRectShape(box.x0 + r * 0.6, (box.y0 + box.y1) / 2 + 6, box.x1 - r * 0.6, box.y1 - 8, r * 0.5),
         WithAlpha(kWhite, on ? 60 : 90));
  // The sign of rise flips the chevron. With y up, +6 lifts the middle point above the two ends,
  // an arrow pointing up, and -6 points it down.
  const double ax = w - 26 - r * 0.75, ay = (box.y0 + box.y1) / 2, d = 11, rise = on ? 6 : -6;
  c.Fill(StrokeShape({{ax - d, ay - rise}, {ax, ay + rise}, {ax + d, ay - rise}}, 6), kBrown);
  // The label gets the space left of the arrow. At 360 by 120, ax is 295.75, so that space runs
  // from 20 to 274.75; its middle is x = 147.4, and the width passed is 238, about 8 pixels less
  // on either side.
  DrawLabel(c, name, script, {(box.x0 + 12 + ax - d - 10) / 2, ay}, static_cast<int>(ax - d - 10 - box.x0 - 28),
            static_cast<int>((box.y1 - box.y0) * 0.5), {kBrown});
}

void LanguageBadge(SmoothCanvas& c, const std::string& text, Script script, Color32 tint) {
  const double w = c.width(), h = c.height();
  const Shape face = RoundRectShape(6, 8, w - 6, h - 4, 22);
  c.Soft(face.Moved(0, -2), kShadow, 4);
  c.Fill(face, Vertical(8, Lighter(tint, 0.45), h - 4, Lighter(tint, 0.75)));
  c.Fill(face.Grown(-2).Outline(4), tint);
  // The face runs from y = 8 to h - 4, so its middle is (h + 4) / 2 and not h / 2: 50 on a 96
  // pixel high canvas.
  DrawLabel(c, text, script, {w / 2, (h + 4) / 2}, static_cast<int>(w * 0.62), static_cast<int>(h * 0.5),
            {kBrown, 3, kWhite});
}

void ListBackground(SmoothCanvas& c) {
  // The margins, radius and border are pixels, not fractions, so the corners look the same on the
  // 300 by 370 list and the 960 by 1560 cells. The .0 keeps the braced values double, as a
  // non-constant int there would be a narrowing conversion and fail to compile.
  Panel(c, {6, 8, c.width() - 6.0, c.height() - 4.0}, 30, kCream, kOrange, 5);
}

void ItemBackground(SmoothCanvas& c) {
  const Shape face = RoundRectShape(4, 6, c.width() - 4, c.height() - 4, 26);
  c.Fill(face, Vertical(6, kPeach, c.height() - 4, Mix(kPeach, kCream, 0.6)));
  c.Fill(face.Grown(-1.5).Outline(3), Color32{250, 200, 150, 255});
}

// A rim above 0 puts a thicker white tick underneath, widened by twice the rim so that it can show
// on both sides of the coloured stroke; 0 leaves it out. At 96 pixels with a rim of 4 the
// thicknesses are 21.4 and 13.4.
void CheckMark(SmoothCanvas& c, Color32 colour, double rim) {
  const double s = c.width();
  const Point centre{s / 2, s / 2};
  if (rim > 0) c.Fill(Tick(centre, s * 0.82, s * 0.14 + 2 * rim), kWhite);
  c.Fill(Tick(centre, s * 0.82, s * 0.14), colour);
}

void CloseButton(SmoothCanvas& c) {
  const Grid g(c);
  Badge(c, g(80, 84), g(68), Color32{240, 116, 122, 255});
  const double d = g(22);
  const Point m = g(80, 84);
  c.Fill(StrokeShape({{m.x - d, m.y - d}, {m.x + d, m.y + d}}, g(15)) | StrokeShape({{m.x - d, m.y + d}, {m.x + d, m.y - d}}, g(15)),
         kCream);
}

void BackButton(SmoothCanvas& c) {
  const Grid g(c);
  Badge(c, g(80, 84), g(68), kOrange);
  // The head's path turns at x = 54, left of its two ends at 80, so the arrow points left. The
  // shaft stops at 56, within the head's stroke, and does not poke out past the tip.
  c.Fill(StrokeShape({g(106, 84), g(56, 84)}, g(15)) | StrokeShape({g(80, 110), g(54, 84), g(80, 58)}, g(15)), kCream);
}

// A wide button face with room for a label; the scan button's camera sits at its left end.
void WideButton(SmoothCanvas& c, Color32 base, double radius) {
  Plate(c, {8, 14, c.width() - 8.0, c.height() - 6.0}, radius, base, 8);
}

// Draws around p in units of s, so offsets are relative to the camera's centre. The pale halo of
// radius 110 is the widest part, and callers need that much room around p.
void Camera(SmoothCanvas& c, Point p, double s) {
  auto at = [&](double x, double y) { return Point{p.x + x * s, p.y + y * s}; };
  c.Fill(CircleShape(p, 110 * s), WithAlpha(kWhite, 55));
  // The hump starts at y = 40, inside the body whose top is 58, and rises to 78. Joining the two
  // first gives one shadow and one gradient across both.
  const Shape body = RoundRectShape(at(-92, -62).x, at(-92, -62).y, at(92, 58).x, at(92, 58).y, 28 * s) |
                     RoundRectShape(at(-40, 40).x, at(-40, 40).y, at(30, 78).x, at(30, 78).y, 12 * s);
  c.Soft(body.Moved(0, -4 * s), kShadow, 6 * s);
  c.Fill(body, Vertical(at(0, -62).y, Mix(kCream, kPeach, 0.5), at(0, 78).y, kCream));
  c.Fill(CircleShape(at(0, -4), 50 * s), Darker(kOrange, 0.15));
  // The glass gradient runs from -42 to 34, which is the lens centre at -4 plus and minus its
  // radius of 38. Move these ends along with the lens.
  c.Fill(CircleShape(at(0, -4), 38 * s), Vertical(at(0, -42).y, Color32{60, 120, 190, 255}, at(0, 34).y, kSky));
  c.Fill(CircleShape(at(-12, 8), 10 * s), WithAlpha(kWhite, 220));
  c.Fill(CircleShape(at(64, 34), 9 * s), kYellow);
}

void BookButton(SmoothCanvas& c) {
  const double w = c.width(), h = c.height();
  Plate(c, {12, 16, w - 12, h - 8}, 70, kSky, 10);
  OpenBook(c, {w / 2, h * 0.5}, w * 0.64, Darker(kOrange, 0.1), WithAlpha(kSky, 220));
  c.Fill(RoundStar({w * 0.78, h * 0.78}, w * 0.06, 0.2), kYellow);
  c.Fill(RoundStar({w * 0.22, h * 0.8}, w * 0.04, -0.3), WithAlpha(kWhite, 220));
}

Shape PaletteShape(Point p, double s) {
  // Both cuts come out of the ellipse. The first, at (52, -42), lies wholly inside and makes the
  // thumb hole; the second is centred outside the edge at the lower right, so it only bites a
  // notch into the rim.
  return EllipseShape(p, 130 * s, 104 * s) - CircleShape({p.x + 52 * s, p.y - 42 * s}, 22 * s) -
         EllipseShape({p.x + 120 * s, p.y - 88 * s}, 42 * s, 40 * s);
}

void Palette(SmoothCanvas& c, Point p, double s) {
  const Shape board = PaletteShape(p, s);
  c.Soft(board.Moved(0, -5 * s), kShadow, 7 * s);
  c.Fill(board, Vertical(p.y - 104 * s, Color32{236, 196, 150, 255}, p.y + 104 * s, Color32{252, 226, 190, 255}));
  // The rim comes from the combined shape, so it also runs around the thumb hole and along the
  // notch.
  c.Fill(board.Grown(-3 * s).Outline(6 * s), Color32{214, 162, 110, 255});
  const Color32 paints[] = {kRed, kYellow, kGreen, kSky, kPurple};
  // Spots pair with paints by index, and the loop's 5 must match both arrays. The nearest two
  // centres are about 57 apart, so blobs of radius 22 do not touch.
  const Point spots[] = {{-78, 10}, {-42, 58}, {14, 68}, {66, 44}, {-48, -44}};
  for (int i = 0; i < 5; ++i) {
    const Point q{p.x + spots[i].x * s, p.y + spots[i].y * s};
    c.Fill(CircleShape(q, 22 * s), paints[i]);
    c.Fill(CircleShape({q.x - 7 * s, q.y + 7 * s}, 6 * s), WithAlpha(kWhite, 130));
  }
}

// Offsets start at the bristle tip and the handle leans up to the right, ending at (96, 200) times
// s. Growing the bristles by 8 lets them reach slightly past tip itself.
void Brush(SmoothCanvas& c, Point tip, double s) {
  auto at = [&](double x, double y) { return Point{tip.x + x * s, tip.y + y * s}; };
  const Shape handle = StrokeShape({at(30, 58), at(96, 200)}, 18 * s);
  const Shape ferrule = StrokeShape({at(20, 36), at(34, 66)}, 24 * s);
  const Shape bristles = PolygonShape({at(0, 0), at(30, 28), at(22, 44), at(4, 40)}).Grown(8 * s);
  // One shadow is cast from the union. Three separate translucent shadows would add up to darker
  // patches where the parts overlap.
  c.Soft((handle | ferrule | bristles).Moved(0, -4 * s), kShadow, 5 * s);
  c.Fill(handle, Color32{196, 124, 70, 255});
  c.Fill(ferrule, Color32{206, 206, 214, 255});
  c.Fill(bristles, kPink);
  c.Fill(CircleShape(at(8, 30), 5 * s), WithAlpha(kWhite, 120));
}

void ColorButton(SmoothCanvas& c) {
  // Sizes are relative to a 400 pixel width, where s is 1. The palette then sits at (184, 208),
  // and the brush, drawn later so that it lies on top, touches down at (240, 112).
  const double w = c.width(), h = c.height(), s = w / 400;
  Plate(c, {12, 16, w - 12, h - 8}, 70, kPink, 10);
  Palette(c, {w * 0.46, h * 0.52}, s * 1.05);
  Brush(c, {w * 0.6, h * 0.28}, s);
}

void ScanButton(SmoothCanvas& c) {
  WideButton(c, kOrange, 80);
  const double h = c.height();
  // The camera is placed and scaled from the height alone, so a wider button only gains label
  // space. At 840 by 300 it is centred on (162, 159) with a scale of 1.11, and its halo ends near
  // x = 284.
  Camera(c, {h * 0.54, h * 0.53}, h / 270);
}

void AboutTab(SmoothCanvas& c) { Plate(c, {6, 12, c.width() - 6.0, c.height() - 6.0}, 36, kYellow, 7); }

void Bullet(SmoothCanvas& c) {
  const double s = c.width();
  const Shape star = RoundStar({s / 2, s / 2 - 1}, s * 0.45);
  c.Fill(star, Vertical(s * 0.1, kOrange, s * 0.9, kYellow));
  c.Fill(star.Grown(-1.5).Outline(3), Darker(kOrange, 0.1));
}

void CautionIcon(SmoothCanvas& c) {
  const double s = c.width() / 180.0;
  const Shape tri = PolygonShape({{90 * s, 150 * s}, {30 * s, 44 * s}, {150 * s, 44 * s}}).Grown(16 * s);
  c.Soft(tri.Moved(0, -5 * s), kShadow, 7 * s);
  // The corners are at y = 44 and 150, and growing the triangle by 16 extends it to 28 and 166,
  // which are the gradient's ends. Change the three together.
  c.Fill(tri, Vertical(28 * s, kOrange, 166 * s, kYellow));
  c.Fill(tri.Grown(-4 * s).Outline(8 * s), WithAlpha(kWhite, 230));
  // Round caps stretch the stem to y = 74 at its foot, while the dot's top is at 69, so 5 units of
  // gap remain in the exclamation mark.
  c.Fill(StrokeShape({{90 * s, 118 * s}, {90 * s, 84 * s}}, 20 * s), kBrown);
  c.Fill(CircleShape({90 * s, 58 * s}, 11 * s), kBrown);
}

void ToggleBox(SmoothCanvas& c) {
  const double s = c.width();
  const Shape box = RoundRectShape(8, 10, s - 8, s - 6, s * 0.2);
  c.Soft(box.Moved(0, -2), kShadow, 4);
  c.Fill(box, Vertical(10, kCream, s - 6, kWhite));
  c.Fill(box.Grown(-2.5).Outline(5), kOrange);
}

void PopupPanel(SmoothCanvas& c) {
  Panel(c, {16, 22, c.width() - 16.0, c.height() - 12.0}, 56, kCream, kOrange, 10);
  const double w = c.width(), h = c.height();
  // Row 0 is the bottom one, so y = 70 puts the two stars in the lower corners, with the three
  // dots between them at 56.
  for (Point p : {Point{70, 70}, Point{w - 70, 70}}) c.Fill(RoundStar(p, 16), WithAlpha(kYellow, 200));
  c.Fill(CircleShape({w / 2 - 30, 56}, 5), WithAlpha(kOrange, 120));
  c.Fill(CircleShape({w / 2, 56}, 5), WithAlpha(kPink, 140));
  c.Fill(CircleShape({w / 2 + 30, 56}, 5), WithAlpha(kSky, 160));
  (void)h;
}

void InfoPanel(SmoothCanvas& c) {
  const double w = c.width(), h = c.height();
  Panel(c, {16, 22, w - 16, h - 12}, 60, kCream, kOrange, 10);
  // A glow behind the caution icon near the top.
  c.Soft(CircleShape({w / 2, h - 140}, 96), WithAlpha(kYellow, 120), 40);
}

void AboutPanel(SmoothCanvas& c) {
  const double w = c.width(), h = c.height();
  Panel(c, {10, 14, w - 10, h - 8}, 48, Color32{255, 251, 242, 255}, Color32{250, 186, 118, 255}, 6);
  // The band is 90 pixels high with a radius of 45, so its ends are half circles. It is tied to
  // the top edge by h, while its width is a share of w.
  c.Fill(RoundRectShape(w * 0.22, h - 132, w * 0.78, h - 42, 45), WithAlpha(kYellow, 90));
}

// The character stage: a portrait badge per figure, the figure drawn from its own mesh on a
// badge in its fur colour, the joystick and the three action buttons.
void PortraitBadge(SmoothCanvas& c, Color32 fur) {
  const Grid g(c);
  Badge(c, g(80, 84), g(68), Lighter(fur, 0.55));
}

void JoystickBase(SmoothCanvas& c) {
  const Grid g(c);
  c.Fill(CircleShape(g(80, 80), g(70)), WithAlpha(kWhite, 110));
  // The band is centred on the edge, so it covers radii 63 to 77 and overlaps the pale disc's rim.
  c.Fill(CircleShape(g(80, 80), g(70)).Outline(g(14)), kCream);
  for (int i = 0; i < 4; ++i) {
    const double a = kPi / 2 * i;
    const Point tip = g(80 + 64 * std::cos(a), 80 + 64 * std::sin(a));
    // A point along the spoke plus or minus 9 units along its perpendicular (-sin, cos) gives the
    // arrowhead's base. For i = 1 the tip is (80, 144) and the base runs from (71, 130) to (89,
    // 130), an arrow pointing up.
    const Point l = g(80 + 50 * std::cos(a) - 9 * std::sin(a), 80 + 50 * std::sin(a) + 9 * std::cos(a));
    const Point r = g(80 + 50 * std::cos(a) + 9 * std::sin(a), 80 + 50 * std::sin(a) - 9 * std::cos(a));
    c.Fill(PolygonShape({tip, l, r}), kOrange);
  }
}

// Kind 0 is dance and 1 is wave; any other value falls through to the jump arrow, so a new kind
// needs its own branch before the else.
void ActionButton(SmoothCanvas& c, Color32 base, int kind) {
  const Grid g(c);
  Badge(c, g(80, 84), g(68), base);
  if (kind == 0) {  // dance: two notes
    c.Fill(CircleShape(g(62, 62), g(12)) | CircleShape(g(102, 72), g(12)), kCream);
    // One path draws both stems and the slanted beam. The stems stand at x = 72 and 112, just
    // inside the right edges of the note heads at 74 and 114, so they join without a gap.
    c.Fill(StrokeShape({g(72, 62), g(72, 112), g(112, 122), g(112, 72)}, g(6)), kCream);
  } else if (kind == 1) {  // wave: an open hand
    c.Fill(RoundRectShape(g(58), g(50), g(102), g(96), g(16)), kCream);
    // Fingers are 9 wide and 11.5 apart, leaving 2.5 between neighbours. They start at y = 86, 10
    // units inside the palm, so only the upper parts look separate.
    for (int f = 0; f < 4; ++f) c.Fill(RoundRectShape(g(60 + f * 11.5), g(86), g(69 + f * 11.5), g(122), g(4.5)), kCream);
    c.Fill(RoundRectShape(g(38), g(70), g(62), g(80), g(5)), kCream);
  } else {  // jump: an arrow up
    c.Fill(PolygonShape({g(80, 128), g(46, 90), g(66, 90), g(66, 46), g(94, 46), g(94, 90), g(114, 90)}), kCream);
  }
}

// The scan screen's icons, on the 160 grid.
enum class Glyph { Play, Pause, Voice, Record, Stop };

void PlaybackButton(SmoothCanvas& c, Glyph glyph) {
  const Grid g(c);
  // Record and Stop share red, so only the mark in the middle tells them apart. Play and Pause
  // take the final orange.
  const Color32 base = glyph == Glyph::Record || glyph == Glyph::Stop ? kRed : glyph == Glyph::Voice ? kPink : kOrange;
  Badge(c, g(80, 84), g(68), base);
  switch (glyph) {
    case Glyph::Play:
      // The corners average to (80, 84), the badge's centre. Centring the triangle by its bounding
      // box instead would make it look shifted to the left.
      c.Fill(PolygonShape({g(64, 56), g(64, 112), g(112, 84)}).Grown(g(3)), kCream);
      break;
    case Glyph::Pause:
      c.Fill(RoundRectShape(g(56), g(56), g(74), g(112), g(4)) | RoundRectShape(g(86), g(56), g(104), g(112), g(4)), kCream);
      break;
    case Glyph::Voice:
      c.Fill(RoundRectShape(g(66), g(76), g(94), g(122), g(14)), kCream);
      // The arc is the lower part of a circle and forms the cradle under the capsule. Its lowest
      // point is 94 - 24 = 70, exactly where the stand begins.
      c.Fill(StrokeShape(Arc(g(80, 94), g(24), kPi * 1.05, kPi * 1.95, 14), g(6)) | StrokeShape({g(80, 70), g(80, 52)}, g(6)),
             kCream);
      break;
    case Glyph::Record:
      c.Fill(CircleShape(g(80, 84), g(30)), kCream);
      c.Fill(CircleShape(g(80, 84), g(20)), kRed);
      break;
    case Glyph::Stop:
      c.Fill(RoundRectShape(g(56), g(60), g(104), g(108), g(6)), kCream);
      break;
  }
}

void LoadingRing(SmoothCanvas& c) {
  const double w = c.width();
  // Three quarters of a circle from angle 0, so the gap is at the lower right. At 200 pixels the
  // stroke covers radii 48 to 88.
  c.Fill(StrokeShape(Arc({w / 2, w / 2}, w * 0.34, 0, kPi * 1.5, 36), w * 0.2), kCream);
  // Sits on the arc's starting end. Its radius of 0.12 w exceeds the round cap's 0.1 w, so it
  // hides that cap.
  c.Fill(CircleShape({w / 2 + w * 0.34, w / 2}, w * 0.12), kOrange);
}

ArtPiece Piece(const std::string& name, int w, int h, std::function<void(SmoothCanvas&)> draw) {
  // Size and painter are captured by value because the closure outlives this call. It makes a new
  // canvas on every run, and the std::move is required since TakePicture can only be called on an
  // rvalue.
  return {"ui/" + name, w, h, [w, h, draw] {
            SmoothCanvas c(w, h);
            draw(c);
            return std::move(c).TakePicture();
          }};
}

}  // namespace

std::vector<ArtPiece> UiArt() {
  std::vector<ArtPiece> art;
  auto add = [&art](const std::string& name, int w, int h, std::function<void(SmoothCanvas&)> draw) {
    art.push_back(Piece(name, w, h, std::move(draw)));
  };
  // The main menu.
  add("mainBg", 1080, 1920, DrawMainBackground);
  add("mainTitle", 900, 420, DrawMainTitle);
  add("logOn", 160, 160, [](SmoothCanvas& c) { Person(c, true); });
  add("logOff", 160, 160, [](SmoothCanvas& c) { Person(c, false); });
  add("soundOn", 160, 160, [](SmoothCanvas& c) { Sound(c, true); });
  add("soundOff", 160, 160, [](SmoothCanvas& c) { Sound(c, false); });
  add("aboutButton", 160, 160, AboutButton);
  add("scanButton", 840, 300, ScanButton);
  add("bookButton", 400, 400, BookButton);
  add("colorButton", 400, 400, ColorButton);
  const struct {
    const char* code;
    const char* name;
    const char* badge;
    Script script;
    Color32 tint;
  } languages[] = {{"Chn", "中文", "中", Script::Han, kRed},
                   {"Eng", "English", "EN", Script::Latin, kSky},
                   {"Kor", "한국어", "한", Script::Hangul, kPink}};
  // The closures can run after UiArt has returned and its local table is gone, so they capture
  // copies. The code becomes part of the piece names: "Chn" gives ui/langChnOn, ui/langChnOff and
  // ui/optionChn.
  for (const auto& l : languages) {
    const std::string name = l.name, badge = l.badge;
    const Script script = l.script;
    const Color32 tint = l.tint;
    add(std::string("lang") + l.code + "On", 360, 120, [=](SmoothCanvas& c) { LanguagePill(c, name, script, true); });
    add(std::string("lang") + l.code + "Off", 360, 120, [=](SmoothCanvas& c) { LanguagePill(c, name, script, false); });
    add(std::string("option") + l.code, 128, 96, [=](SmoothCanvas& c) { LanguageBadge(c, badge, script, tint); });
  }
  add("langListBg", 300, 370, ListBackground);
  add("langItemBg", 270, 110, ItemBackground);
  add("langCheck", 96, 96, [](SmoothCanvas& c) { CheckMark(c, Color32{70, 170, 80, 255}, 4); });
  // The character stage: each portrait is its own figure.
  const struct {
    const char* name;
    // Passed to MakeFigure, which returns an empty figure for a name it does not know, so a
    // misspelling here raises no error in this code.
    const char* figure;
    Color32 fur;
  } portraits[] = {{"vesperSpr", "Vesper", {143, 97, 209, 255}}, {"tobbinSpr", "Tobbin", {245, 143, 46, 255}},
                   {"mossSpr", "Moss", {97, 189, 92, 255}},       {"ruskSpr", "Rusk", {158, 102, 61, 255}},
                   {"dumdumSpr", "Dumdum", {128, 163, 224, 255}}, {"pellaSpr", "Pella", {250, 158, 199, 255}}};
  for (const auto& p : portraits) {
    const Color32 fur = p.fur;
    const std::string figure = p.figure;
    // Bypasses add because the figure is drawn onto a Picture, not a canvas: the badge must be
    // finished and taken first. With the default fill of 0.78 the figure's tighter dimension spans
    // 156 of the 200 pixels.
    art.push_back({std::string("ui/") + p.name, 200, 200, [fur, figure] {
                     SmoothCanvas c(200, 200);
                     PortraitBadge(c, fur);
                     return DrawFigurePortrait(MakeFigure(figure), std::move(c).TakePicture());
                   }});
  }
  add("joyBase", 300, 300, JoystickBase);
  add("joyKnob", 140, 140, [](SmoothCanvas& c) { Badge(c, {c.width() / 2.0, c.height() / 2.0}, c.width() * 0.42, kOrange); });
  add("danceButton", 180, 180, [](SmoothCanvas& c) { ActionButton(c, kPink, 0); });
  add("waveButton", 180, 180, [](SmoothCanvas& c) { ActionButton(c, kSky, 1); });
  add("jumpButton", 180, 180, [](SmoothCanvas& c) { ActionButton(c, kGreen, 2); });
  // The popup.
  add("popupPanel", 900, 600, PopupPanel);
  add("popupButton", 240, 120, [](SmoothCanvas& c) { WideButton(c, kOrange, 46); });
  add("popupBigButton", 400, 120, [](SmoothCanvas& c) { WideButton(c, kGreen, 46); });
  add("popupClose", 160, 160, CloseButton);
  // The about screen.
  add("aboutBg", 1080, 1920, DrawAboutBackground);
  add("backButton", 160, 160, BackButton);
  add("aboutTab", 200, 120, AboutTab);
  add("aboutBullet", 64, 64, Bullet);
  add("aboutPanel", 1000, 620, AboutPanel);
  add("sprMain", 440, 540, [](SmoothCanvas& c) { DrawSection(c, Section::Main); });
  add("sprScan", 440, 540, [](SmoothCanvas& c) { DrawSection(c, Section::Scan); });
  add("sprChara", 440, 540, [](SmoothCanvas& c) { DrawSection(c, Section::Chara); });
  add("sprColor", 440, 540, [](SmoothCanvas& c) { DrawSection(c, Section::Color); });
  add("sprInfo", 440, 540, [](SmoothCanvas& c) { DrawSection(c, Section::Info); });
  // The caution screen.
  add("infoPanel", 920, 1100, InfoPanel);
  add("cautionIcon", 180, 180, CautionIcon);
  add("toggleBox", 96, 96, ToggleBox);
  add("toggleCheck", 96, 96, [](SmoothCanvas& c) { CheckMark(c, Color32{70, 170, 80, 255}, 0); });
  add("infoButton", 380, 130, [](SmoothCanvas& c) { WideButton(c, kGreen, 50); });
  // The scan screen.
  add("normalPlaySP", 190, 190, [](SmoothCanvas& c) { PlaybackButton(c, Glyph::Play); });
  add("normalPauseSP", 190, 190, [](SmoothCanvas& c) { PlaybackButton(c, Glyph::Pause); });
  add("voicePlaySP", 190, 190, [](SmoothCanvas& c) { PlaybackButton(c, Glyph::Voice); });
  add("recordRunSP", 190, 190, [](SmoothCanvas& c) { PlaybackButton(c, Glyph::Record); });
  add("recordStopSP", 190, 190, [](SmoothCanvas& c) { PlaybackButton(c, Glyph::Stop); });
  add("slideHandle", 60, 60, [](SmoothCanvas& c) { c.Fill(CircleShape({30, 30}, 26), kOrange); });
  add("listCellBig", 960, 1560, ListBackground);
  add("listCellSmall", 960, 1560, ListBackground);
  add("pageButton", 220, 220, ItemBackground);
  add("pageCoverButton", 220, 220, [](SmoothCanvas& c) {
    // These are plain pixels for a 220 canvas, where the badge spans y = 22 to 206. Changing the
    // size above means changing them too.
    Badge(c, {110, 114}, 92, kPurple);
    c.Fill(RoundStar({110, 114}, 52), kYellow);
  });
  add("loadingRot", 200, 200, LoadingRing);
  return art;
}

}  // namespace arbook::demo
