/*
 * Paints the larger UI pictures by laying shapes over one another on a SmoothCanvas, back to
 * front, so the order of the fills is part of the picture. y points up: hills sit at small y, and
 * shadows are shapes moved by a negative y. The backgrounds and the title take their main
 * proportions from the canvas size, while the section pictures use fixed coordinates laid out
 * around x = 220 and do not scale. Scattered details come from a seeded sequence, so adding or
 * removing one draw shifts those after it.
 */
#include "demo/scene_art.h"

#include <cmath>
#include <numbers>

#include "demo/art_kit.h"
#include "demo/art_text.h"

namespace arbook::demo {

using namespace art;

namespace {

constexpr double kPi = std::numbers::pi;

// A small repeatable sequence for scattering stars, dots and flowers.
class Scatter {
 public:
  explicit Scatter(unsigned seed) : state_(seed) {}
  double Next(double lo, double hi) {
    // The step relies on unsigned wrap-around, and the low 8 bits are dropped because they repeat
    // soonest in such a generator. With a 32-bit unsigned the other 24 bits over 2^24 give a
    // fraction in [0, 1). Seed 7 first steps to 1025555898, which is 4006077 after the shift, so
    // Next(0, 100) gives about 23.9.
    state_ = state_ * 1664525u + 1013904223u;
    return lo + (hi - lo) * ((state_ >> 8) / 16777216.0);
  }

 private:
  unsigned state_;
};

void Cloud(SmoothCanvas& c, Point p, double s) {
  auto at = [&](double x, double y) { return Point{p.x + x * s, p.y + y * s}; };
  // One union filled once: the colour is slightly transparent, so filling the puffs one by one
  // would show their overlaps. The flat base is 50 * s high, which makes RoundRectShape cut the
  // radius of 40 * s to 25 * s and gives it fully round ends.
  const Shape cloud = CircleShape(at(-58, 4), 44 * s) | CircleShape(at(4, 30), 60 * s) | CircleShape(at(66, 6), 42 * s) |
                      RoundRectShape(at(-104, -40).x, at(-104, -40).y, at(108, 10).x, at(108, 10).y, 40 * s);
  c.Soft(cloud.Moved(0, -10 * s), Color32{90, 150, 200, 50}, 14 * s);
  c.Fill(cloud, Vertical(p.y - 40 * s, Color32{236, 246, 255, 245}, p.y + 90 * s, Color32{255, 255, 255, 250}));
}

void Flower(SmoothCanvas& c, Point p, double r, Color32 petals) {
  // The first petal, at angle 0, starts the union because Shape has no default constructor; the
  // loop adds the other four at 72 degree steps.
  Shape flower = CircleShape({p.x + r, p.y}, r * 0.7);
  for (int i = 1; i < 5; ++i) {
    const double t = 2 * kPi * i / 5;
    flower = flower | CircleShape({p.x + r * std::cos(t), p.y + r * std::sin(t)}, r * 0.7);
  }
  c.Fill(StrokeShape({{p.x, p.y}, {p.x, p.y - r * 3}}, r * 0.35), Color32{80, 150, 70, 255});
  c.Fill(flower, petals);
  c.Fill(CircleShape(p, r * 0.5), kOrange);
}

void Tree(SmoothCanvas& c, Point foot, double s) {
  c.Fill(StrokeShape({foot, {foot.x, foot.y + 120 * s}}, 24 * s), Color32{160, 104, 64, 255});
  const Shape crown = CircleShape({foot.x, foot.y + 170 * s}, 64 * s) | CircleShape({foot.x - 50 * s, foot.y + 130 * s}, 46 * s) |
                      CircleShape({foot.x + 50 * s, foot.y + 130 * s}, 46 * s);
  // The gradient spans the crown exactly: the side circles end at 130 - 46 = 84 and the top one at
  // 170 + 64 = 234, both times s above the foot. Change it together with the circles.
  c.Fill(crown, Vertical(foot.y + 84 * s, Color32{84, 160, 84, 255}, foot.y + 234 * s, Color32{130, 196, 110, 255}));
  c.Fill(CircleShape({foot.x - 18 * s, foot.y + 196 * s}, 14 * s), WithAlpha(kWhite, 50));
}

Shape Hill(double base, double amp, double freq, double phase, double width) {
  // The two waves together stay within 1.35 * amp of base, so the limit of 1.4 * amp clears the
  // crests; a lower limit would cut hilltops flat, as the canvas hardly looks beyond a shape's
  // bounds. Sides and floor lie 2 pixels off the canvas to keep their soft edges out of sight.
  return AreaBelow(
      [=](double x) { return base + amp * std::sin(x * freq + phase) + amp * 0.35 * std::sin(x * freq * 2.7 + phase * 1.7); },
      -2, width + 2, -2, base + amp * 1.4);
}

}  // namespace

void DrawMainBackground(SmoothCanvas& c) {
  const double w = c.width(), h = c.height();
  c.Fill(Everything(c), Vertical(h * 0.36, Color32{255, 236, 212, 255}, h, Color32{124, 190, 238, 255}));
  Scatter rnd(7);
  for (int i = 0; i < 16; ++i) {
    const Point p{rnd.Next(30, w - 30), rnd.Next(h * 0.8, h - 20)};
    const double r = rnd.Next(8, 18);
    c.Soft(CircleShape(p, r * 0.6), Color32{255, 250, 210, 70}, r);
    c.Fill(RoundStar(p, r, rnd.Next(-0.3, 0.3)), Color32{255, 246, 190, 225});
  }
  for (int i = 0; i < 24; ++i) c.Fill(CircleShape({rnd.Next(0, w), rnd.Next(h * 0.7, h)}, rnd.Next(2, 4)), Color32{255, 255, 240, 170});
  Cloud(c, {150, h * 0.6}, 0.9);
  Cloud(c, {w - 150, h * 0.57}, 1.1);
  Cloud(c, {w - 220, h * 0.89}, 0.65);
  Cloud(c, {260, h * 0.93}, 0.55);

  // The hills go from far to near, with bases at 39, 28 and 16 percent of h, so each nearer one
  // overlaps the one behind. The trees belong between the first and the second.
  c.Fill(Hill(h * 0.39, 48, 0.004, 0.6, w), Vertical(0, Color32{150, 206, 132, 255}, h * 0.42, Color32{182, 226, 160, 255}));
  Tree(c, {110, h * 0.36}, 1.0);
  Tree(c, {w - 90, h * 0.37}, 0.8);
  c.Fill(Hill(h * 0.28, 56, 0.005, 2.2, w), Vertical(0, Color32{118, 190, 104, 255}, h * 0.31, Color32{148, 208, 124, 255}));
  c.Fill(Hill(h * 0.16, 44, 0.006, 4.0, w), Vertical(0, Color32{92, 172, 88, 255}, h * 0.19, Color32{122, 194, 106, 255}));
  const Color32 petals[] = {kPink, kWhite, kYellow, Color32{250, 186, 120, 255}, Color32{200, 170, 240, 255}};
  for (int i = 0; i < 22; ++i) {
    const Point p{rnd.Next(30, w - 30), rnd.Next(30, h * 0.13)};
    Flower(c, p, rnd.Next(8, 14), petals[i % 5]);
  }
}

void DrawAboutBackground(SmoothCanvas& c) {
  const double w = c.width(), h = c.height();
  c.Fill(Everything(c), Vertical(0, Color32{255, 236, 210, 255}, h, Color32{255, 249, 238, 255}));
  const Color32 tints[] = {kPink, kSky, kYellow, kGreen, kPurple, kOrange};
  Scatter rnd(21);
  int k = 0;
  for (double y = 90; y < h; y += 170) {
    // Odd rows start at 150 instead of 60, a shift of half the 180 step, so the rows interlock: y
    // = 90 is row 0, 260 is row 1, 430 is row 2. k keeps counting across rows.
    for (double x = (static_cast<int>(y / 170) % 2) ? 150 : 60; x < w; x += 180, ++k) {
      const Point p{x + rnd.Next(-30, 30), y + rnd.Next(-30, 30)};
      // Stepping k by 4 through 6 tints gives the stars only tints 0, 4 and 2 (pink, purple,
      // yellow), while the dots can get all six.
      if (k % 4 == 0) {
        c.Fill(RoundStar(p, rnd.Next(16, 24), rnd.Next(-0.4, 0.4)), WithAlpha(tints[k % 6], 60));
      } else {
        c.Fill(CircleShape(p, rnd.Next(10, 22)), WithAlpha(tints[k % 6], 48));
      }
    }
  }
  c.Fill(AreaBelow([w](double x) { return 200 + 30 * std::sin(x * 0.006 + 1); }, -2, w + 2, -2, 240),
         WithAlpha(kPeach, 200));
  c.Fill(AreaBelow([w](double x) { return 110 + 24 * std::sin(x * 0.008 + 3); }, -2, w + 2, -2, 140),
         WithAlpha(Color32{252, 206, 170, 255}, 200));
}

void DrawMainTitle(SmoothCanvas& c) {
  const double w = c.width(), h = c.height();
  const double x0 = w * 0.13, x1 = w * 0.87, y0 = h * 0.2, y1 = h * 0.57;
  // The ribbon's tails, behind the plaque.
  for (double s : {-1.0, 1.0}) {
    // Mirrors x for the right-hand tail, so both tails share one set of points measured from the
    // nearer edge. The mirrored polygon runs the other way round, which makes no difference to an
    // even-odd fill.
    auto X = [&](double fromEdge) { return s < 0 ? fromEdge : w - fromEdge; };
    const Shape tail = PolygonShape({{X(40), y0 - 30}, {X(x0 + 70), y0 - 30}, {X(x0 + 70), y0 + 90},
                                     {X(40), y0 + 90}, {X(92), y0 + 30}})
                           .Grown(5);
    c.Soft(tail.Moved(0, -4), kShadow, 6);
    c.Fill(tail, Vertical(y0 - 30, Darker(kOrange, 0.12), y0 + 90, kOrange));
    c.Fill(PolygonShape({{X(x0), y0}, {X(x0 + 70), y0 - 30}, {X(x0 + 70), y0 + 10}}), Darker(kOrange, 0.4));
  }
  OpenBook(c, {w / 2, y1 + 56}, 230, Darker(kGreen, 0.05), WithAlpha(kSky, 200));
  for (double s : {-1.0, 1.0}) {
    const Shape star = RoundStar({w / 2 + s * 190, y1 + 66}, 30, s * 0.25);
    c.Fill(star, Vertical(y1 + 36, kOrange, y1 + 96, kYellow));
    // Shrinking by half the band's width first puts the whole band inside the edge:
    // Grown(-1.5).Outline(3) covers 0 to 3 pixels in.
    c.Fill(star.Grown(-1.5).Outline(3), kWhite);
    c.Fill(RoundStar({w / 2 + s * 260, y1 + 20}, 14, -s * 0.3), WithAlpha(kWhite, 230));
  }
  const Shape plaque = RoundRectShape(x0, y0, x1, y1, 70);
  c.Soft(plaque.Moved(0, -6), kShadow, 10);
  c.Fill(plaque, Vertical(y0, Color32{255, 226, 150, 255}, y1, kCream));
  c.Fill(plaque.Grown(-4.5).Outline(9), kOrange);
  c.Fill(plaque.Grown(-16).Outline(2.5), WithAlpha(kOrange, 110));
  DrawLabel(c, "AR Bramkin", Script::Latin, {w / 2, (y0 + y1) / 2}, static_cast<int>(x1 - x0 - 90),
            static_cast<int>((y1 - y0) * 0.5), {kBrown, 6, kWhite, 4});
}

namespace {

void PhoneMenu(SmoothCanvas& c) {
  const Shape body = RoundRectShape(80, 24, 360, 520, 46);
  c.Soft(body.Moved(0, -8), kShadow, 12);
  c.Fill(body, Vertical(24, Color32{84, 70, 64, 255}, 520, Color32{120, 102, 94, 255}));
  const Shape screen = RoundRectShape(98, 64, 342, 480, 28);
  c.Fill(screen, Vertical(200, Color32{255, 236, 212, 255}, 480, Color32{140, 200, 240, 255}));
  c.Fill(Hill(140, 12, 0.03, 1.0, 440) & screen, Color32{140, 206, 122, 255});
  c.Fill(Hill(96, 10, 0.04, 3.0, 440) & screen, Color32{104, 184, 96, 255});
  const Shape plaque = RoundRectShape(136, 390, 304, 440, 24);
  c.Fill(plaque, kCream);
  c.Fill(plaque.Grown(-2).Outline(4), kOrange);
  c.Fill(StrokeShape({{168, 415}, {272, 415}}, 8), WithAlpha(kBrown, 200));
  c.Fill(CircleShape({124, 462}, 9), kOrange);
  c.Fill(CircleShape({296, 462}, 9), kPurple);
  c.Fill(CircleShape({320, 462}, 9), kSky);
  c.Fill(RoundRectShape(124, 290, 316, 350, 22), Vertical(290, Darker(kOrange, 0.1), 350, Lighter(kOrange, 0.2)));
  c.Fill(RoundRectShape(142, 306, 180, 334, 7), kCream);
  c.Fill(CircleShape({161, 320}, 8), Darker(kOrange, 0.1));
  c.Fill(StrokeShape({{200, 320}, {292, 320}}, 8), WithAlpha(kWhite, 200));
  c.Fill(RoundRectShape(124, 160, 212, 256, 20), Vertical(160, Darker(kGreen, 0.1), 256, Lighter(kGreen, 0.2)));
  c.Fill(RoundRectShape(228, 160, 316, 256, 20), Vertical(160, Darker(kPink, 0.1), 256, Lighter(kPink, 0.2)));
  OpenBook(c, {168, 208}, 56, Darker(kOrange, 0.1), WithAlpha(kGreen, 200));
  c.Fill(EllipseShape({272, 210}, 28, 22) - CircleShape({284, 200}, 6), Color32{252, 226, 190, 255});
  for (Point p : {Point{260, 218}, Point{276, 224}, Point{262, 202}}) c.Fill(CircleShape(p, 4.5), kRed);
  c.Fill(StrokeShape({{196, 500}, {244, 500}}, 7), Color32{60, 50, 46, 255});
  c.Fill(CircleShape({220, 44}, 11).Outline(3), Color32{160, 146, 138, 255});
  c.Fill(RoundStar({396, 470}, 22, 0.2), kYellow);
  c.Fill(RoundStar({44, 120}, 15, -0.2), WithAlpha(kOrange, 220));
}

void CameraOverBook(SmoothCanvas& c) {
  OpenBook(c, {220, 128}, 360, Darker(kSky, 0.15), WithAlpha(kOrange, 200));
  // The beam widens from 88 at the phone's lower edge (y = 330) to 352 near the book and grows
  // stronger on the way down, from alpha 30 to 90. It has to follow the book it tints and precede
  // the phone.
  c.Fill(PolygonShape({{176, 330}, {264, 330}, {396, 190}, {44, 190}}),
         Vertical(190, WithAlpha(kSky, 90), 330, WithAlpha(kSky, 30)));
  c.Fill(StrokeShape({{70, 196}, {370, 196}}, 5), WithAlpha(Lighter(kSky, 0.3), 230));
  const Shape phone = RoundRectShape(130, 330, 310, 522, 32);
  c.Soft(phone.Moved(0, -6), kShadow, 10);
  c.Fill(phone, Vertical(330, Color32{84, 70, 64, 255}, 522, Color32{120, 102, 94, 255}));
  const Shape screen = RoundRectShape(146, 348, 294, 504, 18);
  c.Fill(screen, Vertical(348, Color32{210, 236, 252, 255}, 504, Color32{170, 214, 244, 255}));
  const double l = 20;
  for (double sx : {-1.0, 1.0}) {
    for (double sy : {-1.0, 1.0}) {
      // k is a corner of a square around the screen's centre (220, 426), and its two arms run
      // towards the middle. For sx = -1, sy = 1 the corner is (168, 478), with arms to (188, 478)
      // and (168, 458).
      const Point k{220 + sx * 52, 426 + sy * 52};
      c.Fill(StrokeShape({{k.x - sx * l, k.y}, k, {k.x, k.y - sy * l}}, 6), kWhite);
    }
  }
  c.Fill(RoundStar({220, 426}, 22), kYellow);
  c.Fill(RoundStar({60, 330}, 16, 0.3), kYellow);
  c.Fill(RoundStar({384, 380}, 20, -0.2), WithAlpha(kOrange, 230));
  c.Fill(CircleShape({92, 392}, 6), WithAlpha(kPink, 220));
}

void Bear(SmoothCanvas& c) {
  const Color32 fur{222, 160, 104, 255}, furLight{240, 188, 134, 255}, line{150, 92, 50, 255};
  c.Fill(EllipseShape({220, 38}, 150, 18), WithAlpha(kBrown, 40));
  const Shape body = EllipseShape({220, 178}, 118, 122);
  const Shape head = CircleShape({220, 360}, 112);
  const Shape ears = CircleShape({128, 448}, 42) | CircleShape({312, 448}, 42);
  const Shape arms = StrokeShape({{126, 222}, {62, 304}}, 52) | StrokeShape({{314, 210}, {344, 140}}, 52);
  const Shape feet = EllipseShape({160, 62}, 50, 30) | EllipseShape({280, 62}, 50, 30);
  // The joined silhouette, grown by 6, goes down first; the parts painted over it leave a dark rim
  // around the whole figure and no lines where parts meet. A new part must join this union to get
  // the rim.
  c.Fill((body | head | ears | arms | feet).Grown(6), line);
  c.Fill(ears, fur);
  c.Fill(CircleShape({128, 448}, 22) | CircleShape({312, 448}, 22), kPink);
  c.Fill(arms | feet, fur);
  c.Fill(body, Vertical(56, fur, 300, furLight));
  c.Fill(EllipseShape({220, 152}, 74, 82), kCream);
  c.Fill(EllipseShape({160, 58}, 22, 12) | EllipseShape({280, 58}, 22, 12), WithAlpha(kPink, 200));
  c.Fill(head, Vertical(248, fur, 472, furLight));
  c.Fill(EllipseShape({220, 322}, 52, 40), kCream);
  c.Fill(EllipseShape({220, 344}, 17, 12), kBrown);
  // With y up, angles from just past pi to just under 2 * pi trace the lower half of a circle. The
  // two circles of radius 14 meet at x = 220 and form the mouth.
  c.Fill(StrokeShape(Arc({206, 326}, 14, kPi * 1.05, kPi * 1.95, 12), 4.5) |
             StrokeShape(Arc({234, 326}, 14, kPi * 1.05, kPi * 1.95, 12), 4.5),
         kBrown);
  for (double x : {176.0, 264.0}) {
    c.Fill(CircleShape({x, 380}, 12), kBrown);
    c.Fill(CircleShape({x - 4, 385}, 4), kWhite);
  }
  c.Fill(CircleShape({150, 334}, 18) | CircleShape({290, 334}, 18), WithAlpha(kPink, 130));
  for (double r : {30.0, 48.0}) c.Fill(StrokeShape(Arc({62, 304}, r, kPi * 0.55, kPi * 1.0, 10), 5), WithAlpha(kOrange, 200));
  c.Fill(RoundStar({380, 460}, 20, 0.2), kYellow);
}

void PaletteScene(SmoothCanvas& c) {
  const Color32 bands[] = {kRed, kYellow, kSky};
  for (int i = 0; i < 3; ++i) {
    std::vector<Point> path;
    // One full sine period over the width of 320. The bands sit 22 apart with a stroke of 20, so
    // about 2 pixels stay clear at the crests and 1 on the steepest parts.
    for (double x = 60; x <= 380; x += 10) path.push_back({x, 96 - i * 22 + 16 * std::sin((x - 60) / 320 * 2 * kPi)});
    c.Fill(StrokeShape(path, 20), bands[i]);
  }
  const Point p{212, 310};
  const double s = 1.4;
  const Shape board = EllipseShape(p, 130 * s, 104 * s) - CircleShape({p.x + 52 * s, p.y - 42 * s}, 22 * s) -
                      EllipseShape({p.x + 120 * s, p.y - 88 * s}, 42 * s, 40 * s);
  c.Soft(board.Moved(0, -7), kShadow, 10);
  c.Fill(board, Vertical(p.y - 146, Color32{236, 196, 150, 255}, p.y + 146, Color32{252, 226, 190, 255}));
  c.Fill(board.Grown(-4).Outline(8), Color32{214, 162, 110, 255});
  const Color32 paints[] = {kRed, kYellow, kGreen, kSky, kPurple, kPink};
  const Point spots[] = {{-82, 14}, {-46, 62}, {12, 72}, {66, 46}, {-54, -44}, {96, -6}};
  for (int i = 0; i < 6; ++i) {
    const Point q{p.x + spots[i].x * s, p.y + spots[i].y * s};
    c.Fill(CircleShape(q, 24 * s), paints[i]);
    c.Fill(CircleShape({q.x - 9 * s, q.y + 9 * s}, 7 * s), WithAlpha(kWhite, 130));
  }
  // Brush coordinates start at the bristle end: at(0, 0) is (250, 170) and at(120, 250) is (394,
  // 470). Only positions are scaled by 1.2; the stroke widths and the growth of 10 are plain
  // pixels.
  auto at = [](double x, double y) { return Point{250 + x * 1.2, 170 + y * 1.2}; };
  const Shape handle = StrokeShape({at(30, 58), at(120, 250)}, 22);
  const Shape ferrule = StrokeShape({at(20, 36), at(34, 66)}, 29);
  const Shape bristles = PolygonShape({at(0, 0), at(30, 28), at(22, 44), at(4, 40)}).Grown(10);
  c.Soft((handle | ferrule | bristles).Moved(0, -5), kShadow, 6);
  c.Fill(handle, Color32{196, 124, 70, 255});
  c.Fill(ferrule, Color32{206, 206, 214, 255});
  c.Fill(bristles, kPurple);
}

void InfoSign(SmoothCanvas& c) {
  c.Fill(EllipseShape({220, 46}, 170, 30), Vertical(16, Darker(kGreen, 0.1), 76, Lighter(kGreen, 0.2)));
  const Shape post = RoundRectShape(202, 44, 238, 250, 12);
  c.Fill(post.Grown(4), Color32{150, 92, 50, 255});
  c.Fill(post, Gradient{{202, 0}, Color32{214, 150, 96, 255}, {238, 0}, Color32{186, 120, 70, 255}});
  Badge(c, {220, 360}, 150, kSky);
  c.Fill(CircleShape({220, 360}, 150).Grown(-20).Outline(4), WithAlpha(kWhite, 120));
  const double hgt = 180, stem = hgt * 0.22;
  // stem is 39.6. The stroke's lower end is raised by half of that because the round cap adds 19.8
  // back, ending at 360 - 75.6 = 284.4. The upper cap ends at 388.8, about 11 pixels below the
  // dot.
  c.Fill(CircleShape({220, 360 + hgt * 0.36}, stem * 0.62) |
             StrokeShape({{220, 360 - hgt * 0.42 + stem / 2}, {220, 360 + hgt * 0.05}}, stem),
         kCream);
  Flower(c, {96, 66}, 12, kPink);
  Flower(c, {344, 60}, 14, kYellow);
  Flower(c, {380, 84}, 9, kWhite);
}

}  // namespace

void DrawSection(SmoothCanvas& c, Section section) {
  // Without a default, compilers can warn when a new Section has no case.
  switch (section) {
    case Section::Main: PhoneMenu(c); break;
    case Section::Scan: CameraOverBook(c); break;
    case Section::Chara: Bear(c); break;
    case Section::Color: PaletteScene(c); break;
    case Section::Info: InfoSign(c); break;
  }
}

}  // namespace arbook::demo
