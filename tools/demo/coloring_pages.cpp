/*
 * Draws colouring pages as black outlines on white paper, with the page index choosing the scene,
 * its variant and the random seed. A scene calls small motif functions that work in 1024-unit
 * coordinates, and Page scales their outlines and paints them into its canvas. Closed shapes erase
 * what is behind them, so scenes and motifs draw from back to front. All random values come from
 * the page's single generator, so an added or removed draw changes everything after it on that
 * page. A final pass turns tiny leftover bits of paper into ink.
 */
#include "demo/coloring_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <random>

#include "demo/canvas.h"

namespace arbook::demo {

namespace {

// InkSpecks compares pixels with this exact value, so outlines need precisely this colour to act
// as walls.
constexpr Color32 kInk{0, 0, 0, 255};
constexpr Color32 kPaper{255, 255, 255, 255};
constexpr double kPi = std::numbers::pi;

// Drawing happens in a 1024-unit square scaled to the canvas.
class Page {
 public:
  Page(int size, unsigned seed) : canvas(size, size, kPaper), k(size / 1024.0), rng(seed) {
    // Six units wide but at least 2 pixels: size 2048 gives 12, while size 256 would give 1.5 and
    // gets 2.
    line = std::max(2.0, 6.0 * k);
  }

  Canvas canvas;
  double k;
  // In canvas pixels, unlike the motif coordinates, so it goes to the canvas unscaled.
  double line;
  std::mt19937 rng;

  double Rand(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
  // Both ends can come up, unlike Rand, whose upper end is normally left out.
  int RandInt(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }

  Point P(double x, double y) const { return {x * k, y * k}; }
  std::vector<Point> Scale(std::vector<Point> pts) const {
    for (Point& p : pts) p = {p.x * k, p.y * k};
    return pts;
  }
  // Closed shapes are solid: what was drawn behind them disappears inside their outline.
  void Shape(const std::vector<Point>& pts) {
    const auto scaled = Scale(pts);
    // Fill before outline: the other way round the paper would eat the inner half of the stroke.
    canvas.FillPolygon(scaled, kPaper);
    canvas.Polyline(scaled, line, kInk, true);
  }
  // Erases nothing, so lines behind an open path stay visible.
  void Open(const std::vector<Point>& pts) { canvas.Polyline(Scale(pts), line, kInk, false); }
  void Seg(double x0, double y0, double x1, double y1) { canvas.Line(P(x0, y0), P(x1, y1), line, kInk); }
  // The ellipse is made in page units, so a circle has the same number of segments at every canvas
  // size.
  void Circle(double x, double y, double r) { Shape(Ellipse({x, y}, r, r)); }
  void CircleUnion(const std::vector<Point>& centres, const std::vector<double>& radii) {
    std::vector<double> r = radii;
    for (double& v : r) v *= k;
    const auto scaled = Scale(centres);
    // All discs are filled before any outline is drawn, or a later disc would wipe out part of an
    // earlier one's arc.
    for (std::size_t i = 0; i < scaled.size(); ++i) canvas.FillCircle(scaled[i], r[i], kPaper);
    StrokeCircleUnion(canvas, scaled, r, line, kInk);
  }
  // The part of a circle's outline where keep() holds, reaching one step past its ends.
  void ArcWhere(Point c, double r, const std::function<bool(Point)>& keep) {
    const auto pts = Ellipse(c, r, r);
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const Point& a = pts[i];
      const Point& b = pts[(i + 1) % pts.size()];
      // Testing either end lets two arcs that meet overlap by a step, which leaves no gap for a
      // fill to leak through. keep() gets points in page units.
      if (keep(a) || keep(b)) canvas.Line(P(a.x, a.y), P(b.x, b.y), line, kInk);
    }
  }
};

// A wavy edge-to-edge line: y at x.
struct Horizon {
  // Frequencies are in radians per unit: 0.004 to 0.008 gives about 0.65 to 1.3 waves across the
  // page.
  double base, amp1, freq1, phase1, amp2, freq2, phase2;
  double At(double x) const {
    return base + amp1 * std::sin(x * freq1 + phase1) + amp2 * std::sin(x * freq2 + phase2);
  }
  std::vector<Point> Line() const {
    std::vector<Point> pts;
    // Runs 40 units past both sides, so the line reaches the page's edges and parts the areas
    // above and below it.
    for (double x = -40; x <= 1064; x += 8) pts.push_back({x, At(x)});
    return pts;
  }
};

Horizon RandomHorizon(Page& pg, double base, double amp) {
  // The second wave has 0.35 of the first one's height, so the line stays within 1.35 * amp of
  // base; the scenes' spacing rests on this.
  return {base, amp, pg.Rand(0.004, 0.008), pg.Rand(0, 2 * kPi), amp * 0.35, pg.Rand(0.012, 0.02), pg.Rand(0, 2 * kPi)};
}

// ---- sky ----

void Sun(Page& pg, double x, double y, double r) {
  pg.Circle(x, y, r);
  const int rays = pg.RandInt(8, 12);
  const double turn = pg.Rand(0, kPi);
  for (int i = 0; i < rays; ++i) {
    const double t = turn + 2 * kPi * i / rays;
    // Rays start at 1.25 r, clear of the disc, so they close off no areas.
    pg.Seg(x + std::cos(t) * r * 1.25, y + std::sin(t) * r * 1.25, x + std::cos(t) * r * 1.65, y + std::sin(t) * r * 1.65);
  }
  pg.Circle(x - r * 0.35, y + r * 0.2, r * 0.12);
  pg.Circle(x + r * 0.35, y + r * 0.2, r * 0.12);
  std::vector<Point> smile;
  for (int i = 0; i <= 12; ++i) {
    // From 216 to 324 degrees, the lower part of a circle, which makes the mouth curve upwards at
    // its ends.
    const double t = kPi * (1.2 + 0.6 * i / 12.0);
    smile.push_back({x + std::cos(t) * r * 0.5, y + std::sin(t) * r * 0.5});
  }
  pg.Open(smile);
}

void Cloud(Page& pg, double x, double y, double w) {
  // Neighbouring circles overlap, so the cloud is one area, about w wide.
  pg.CircleUnion({{x - 0.3 * w, y}, {x - 0.05 * w, y + 0.13 * w}, {x + 0.26 * w, y + 0.03 * w}, {x, y - 0.06 * w}},
                 {0.2 * w, 0.27 * w, 0.21 * w, 0.2 * w});
}

void Moon(Page& pg, double x, double y, double r) {
  const Point a{x, y}, b{x + 0.45 * r, y + 0.25 * r};
  const double rb = 0.85 * r;
  auto inside = [](Point p, Point c, double rr) { return (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) < rr * rr; };
  // A crescent is circle a without circle b: a's outline where it is outside b, then b's outline
  // where it is inside a. Neither call fills, so the moon does not hide what is behind it.
  pg.ArcWhere(a, r, [&](Point p) { return !inside(p, b, rb); });
  pg.ArcWhere(b, rb, [&](Point p) { return inside(p, a, r); });
  pg.Circle(x - 0.7 * r, y + 0.05 * r, 0.08 * r);
}

void StarShape(Page& pg, double x, double y, double r) { pg.Shape(Star({x, y}, r, r * 0.45, 5, pg.Rand(-0.3, 0.3))); }

void Bird(Page& pg, double x, double y, double w) {
  std::vector<Point> pts;
  for (int i = 0; i <= 16; ++i) {
    const double t = i / 16.0;
    // The absolute sine makes two humps, each a quarter of w high, that meet at y in the middle.
    const double dy = std::abs(std::sin(t * 2 * kPi)) * 0.25 * w;
    pts.push_back({x - w / 2 + t * w, y + dy});
  }
  pg.Open(pts);
}

void Balloon(Page& pg, double x, double y, double r) {
  pg.Shape(Ellipse({x, y}, r * 0.85, r));
  pg.Seg(x - r * 0.85, y, x + r * 0.85, y);  // a band across splits it in two
  const double by = y - r * 1.7;
  // The basket's top is at by, where both ropes end; together with the ropes it closes off the
  // space under the balloon.
  pg.Shape(Rect(x - r * 0.25, by - r * 0.3, x + r * 0.25, by));
  pg.Seg(x - r * 0.5, y - r * 0.85, x - r * 0.22, by);
  pg.Seg(x + r * 0.5, y - r * 0.85, x + r * 0.22, by);
}

// ---- land ----

void House(Page& pg, double x, double base, double w) {
  const double h = 0.7 * w;
  // The chimney goes first so that the roof hides its foot. For w = 200 the roof reaches 69 above
  // the wall at the chimney's left side, and the chimney reaches 84.
  pg.Shape(Rect(x + 0.18 * w, base + h + 0.12 * w, x + 0.3 * w, base + h + 0.42 * w));
  pg.Shape(Rect(x - w / 2, base, x + w / 2, base + h));
  pg.Shape({{x - w / 2 - 0.08 * w, base + h}, {x + w / 2 + 0.08 * w, base + h}, {x, base + h + 0.5 * w}});
  pg.Shape(Rect(x - 0.12 * w, base, x + 0.12 * w, base + 0.4 * w));
  pg.Circle(x + 0.07 * w, base + 0.2 * w, 0.02 * w + 2);
  for (double side : {-1.0, 1.0}) {
    const double cx = x + side * 0.32 * w, cy = base + 0.5 * w;
    pg.Shape(Rect(cx - 0.09 * w, cy - 0.09 * w, cx + 0.09 * w, cy + 0.09 * w));
    // The bars split the window into four panes to colour.
    pg.Seg(cx - 0.09 * w, cy, cx + 0.09 * w, cy);
    pg.Seg(cx, cy - 0.09 * w, cx, cy + 0.09 * w);
  }
}

void Tree(Page& pg, double x, double base, double h) {
  // The trunk reaches 0.5 h and the crown begins at 0.47 h, so the crown, drawn later, hides the
  // trunk's top edge.
  pg.Shape(Rect(x - 0.07 * h, base, x + 0.07 * h, base + 0.5 * h));
  const double cy = base + 0.72 * h;
  pg.CircleUnion({{x - 0.18 * h, cy}, {x, cy + 0.14 * h}, {x + 0.18 * h, cy}, {x, cy - 0.08 * h}},
                 {0.17 * h, 0.2 * h, 0.17 * h, 0.17 * h});
  const int apples = pg.RandInt(2, 4);
  // Centred on the trunk: three apples sit at -0.12 h, 0 and 0.12 h, alternating in height.
  for (int i = 0; i < apples; ++i) pg.Circle(x + (i - (apples - 1) / 2.0) * 0.12 * h, cy + ((i % 2) ? 0.08 : -0.04) * h, 0.035 * h);
}

void PineTree(Page& pg, double x, double base, double h) {
  pg.Shape(Rect(x - 0.06 * h, base, x + 0.06 * h, base + 0.25 * h));
  for (int i = 0; i < 3; ++i) {
    const double y0 = base + (0.2 + i * 0.22) * h, w = (0.36 - i * 0.08) * h;
    // Tiers go from the bottom up, each covering the tip of the one below.
    pg.Shape({{x - w, y0}, {x + w, y0}, {x, y0 + 0.4 * h}});
  }
}

void Flower(Page& pg, double x, double base, double h) {
  pg.Shape(Rect(x - 0.025 * h, base, x + 0.025 * h, base + 0.72 * h));
  pg.Shape(Ellipse({x + 0.12 * h, base + 0.35 * h}, 0.12 * h, 0.045 * h, 0.5));
  const Point c{x, base + 0.82 * h};
  const int petals = pg.RandInt(5, 7);
  std::vector<Point> centres;
  std::vector<double> radii;
  for (int i = 0; i < petals; ++i) {
    const double t = 2 * kPi * i / petals;
    // Five petals stand 0.176 h apart, just under twice their radius of 0.09 h, so even the fewest
    // petals overlap.
    centres.push_back({c.x + std::cos(t) * 0.15 * h, c.y + std::sin(t) * 0.15 * h});
    radii.push_back(0.09 * h);
  }
  pg.CircleUnion(centres, radii);
  // Drawn last to cover the inner petal outlines, which come within 0.06 h of the centre.
  pg.Circle(c.x, c.y, 0.09 * h);
}

void Mushroom(Page& pg, double x, double base, double h) {
  pg.Shape(Rect(x - 0.12 * h, base, x + 0.12 * h, base + 0.45 * h));
  std::vector<Point> cap;
  for (int i = 0; i <= 48; ++i) {
    const double t = kPi * i / 48.0;
    cap.push_back({x + std::cos(t) * 0.45 * h, base + 0.42 * h + std::sin(t) * 0.5 * h});
  }
  // Shape closes the half ellipse with a straight lower edge, which hides the top of the stem.
  pg.Shape(cap);
  pg.Circle(x - 0.2 * h, base + 0.6 * h, 0.07 * h);
  pg.Circle(x + 0.12 * h, base + 0.72 * h, 0.09 * h);
  pg.Circle(x + 0.28 * h, base + 0.52 * h, 0.05 * h);
}

void Butterfly(Page& pg, double x, double y, double s) {
  for (double side : {-1.0, 1.0}) {
    // Multiplying the angle by side mirrors the wings; the body comes last and covers their inner
    // ends.
    pg.Shape(Ellipse({x + side * 0.28 * s, y + 0.18 * s}, 0.28 * s, 0.2 * s, side * 0.5));
    pg.Shape(Ellipse({x + side * 0.22 * s, y - 0.16 * s}, 0.2 * s, 0.14 * s, -side * 0.5));
    pg.Seg(x + side * 0.03 * s, y + 0.3 * s, x + side * 0.2 * s, y + 0.55 * s);
    pg.Circle(x + side * 0.2 * s, y + 0.55 * s, 0.04 * s);
  }
  pg.Shape(Ellipse({x, y}, 0.06 * s, 0.36 * s));
}

void Fish(Page& pg, double x, double y, double len, double dir) {
  const double rx = 0.35 * len, ry = 0.2 * len;
  // dir is 1 for a fish facing right and -1 for left. Tail and fin come before the body, which
  // hides where they join.
  pg.Shape({{x - dir * 0.25 * len, y}, {x - dir * 0.55 * len, y + 0.18 * len}, {x - dir * 0.55 * len, y - 0.18 * len}});
  pg.Shape({{x - dir * 0.14 * len, y + 0.14 * len}, {x - dir * 0.12 * len, y + 0.32 * len}, {x + dir * 0.1 * len, y + 0.15 * len}});
  pg.Shape(Ellipse({x, y}, rx, ry));
  pg.Circle(x + dir * 0.2 * len, y + 0.05 * len, 0.035 * len + 2);
  for (double f : {-0.05, 0.08}) {
    const double sx = x + dir * f * len;
    // Half the body's height at the stripe, plus 3 so that the stripe meets the outline and
    // divides the body. For len = 150 and f = 0.08 it is 30 * 0.974 + 3, about 32.
    const double half = ry * std::sqrt(std::max(0.0, 1 - (f * len / rx) * (f * len / rx))) + 3;
    pg.Seg(sx, y - half, sx, y + half);
  }
}

void Boat(Page& pg, double x, double water, double w) {
  // The solid hull reaches below and above the water level, so a water line drawn earlier
  // disappears behind it.
  pg.Shape({{x - 0.5 * w, water + 0.12 * w}, {x + 0.5 * w, water + 0.12 * w}, {x + 0.34 * w, water - 0.08 * w}, {x - 0.34 * w, water - 0.08 * w}});
  pg.Shape(Rect(x - 0.02 * w, water + 0.12 * w, x + 0.02 * w, water + 0.75 * w));
  pg.Shape({{x + 0.05 * w, water + 0.2 * w}, {x + 0.42 * w, water + 0.2 * w}, {x + 0.05 * w, water + 0.7 * w}});
  pg.Shape({{x - 0.05 * w, water + 0.25 * w}, {x - 0.3 * w, water + 0.25 * w}, {x - 0.05 * w, water + 0.6 * w}});
}

void Shell(Page& pg, double x, double base, double r) {
  std::vector<Point> pts;
  for (int i = 0; i <= 32; ++i) {
    const double t = kPi * i / 32.0;
    pts.push_back({x + std::cos(t) * r, base + std::sin(t) * r});
  }
  pg.Shape(pts);
  for (int i = 1; i < 4; ++i) {
    const double t = kPi * i / 4.0;
    // Three ribs from the middle of the base cut the shell into four sectors.
    pg.Seg(x, base, x + std::cos(t) * r, base + std::sin(t) * r);
  }
}

void Seaweed(Page& pg, double x, double base, double h) {
  std::vector<Point> pts;
  for (int i = 0; i <= 20; ++i) {
    const double t = i / 20.0;
    // One edge goes up and the other comes back down along the same sine, so the blade bends as a
    // whole. Its half width shrinks from 0.07 h at the base to 0.02 h at the tip.
    pts.push_back({x + std::sin(t * 3 * kPi) * 0.08 * h - 0.05 * h * (1 - t) - 0.02 * h, base + t * h});
  }
  for (int i = 20; i >= 0; --i) {
    const double t = i / 20.0;
    pts.push_back({x + std::sin(t * 3 * kPi) * 0.08 * h + 0.05 * h * (1 - t) + 0.02 * h, base + t * h});
  }
  pg.Shape(pts);
}

void Mountains(Page& pg, double base) {
  std::vector<Point> pts{{-40, base}};
  double x = -40;
  std::vector<std::pair<Point, double>> peaks;
  while (x < 1064) {
    const double w = pg.Rand(220, 380), h = pg.Rand(150, 300);
    peaks.push_back({{x + w / 2, base + h}, w});
    // Points alternate between valley and peak, so peak i is pts[2 * i + 1] with its feet on
    // either side; the snow caps rely on this order.
    pts.push_back({x + w / 2, base + h});
    x += w;
    pts.push_back({x, base + pg.Rand(-10, 30)});
  }
  pg.Open(pts);
  // Snow caps: a zigzag from one slope to the other closes a cap under each tall peak.
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    const Point top = peaks[i].first;
    const Point left = pts[2 * i], right = pts[2 * i + 2];
    const double f = 0.3;
    // The cap's ends lie 30 % of the way down each slope, so they sit on the ridge line and close
    // the cap.
    const Point a{top.x + (left.x - top.x) * f, top.y + (left.y - top.y) * f};
    const Point b{top.x + (right.x - top.x) * f, top.y + (right.y - top.y) * f};
    std::vector<Point> zig{a};
    for (int j = 1; j < 4; ++j) {
      const double t = j / 4.0;
      zig.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t + ((j % 2) ? -18.0 : 8.0)});
    }
    zig.push_back(b);
    pg.Open(zig);
  }
}

// ---- scenes ----

// Ground objects stand at distinct places along the horizon.
std::vector<double> Slots(Page& pg, int count) {
  std::vector<double> xs;
  const double span = 1024.0 / count;
  // A shift of at most 15 % each way keeps neighbours at least 0.7 of a span apart: 179 units for
  // four. The shuffle then varies which object gets which place.
  for (int i = 0; i < count; ++i) xs.push_back(span * (i + 0.5) + pg.Rand(-span * 0.15, span * 0.15));
  std::shuffle(xs.begin(), xs.end(), pg.rng);
  return xs;
}

void Stone(Page& pg, double x, double y, double r) { pg.Shape(Ellipse({x, y}, r, r * 0.6, pg.Rand(-0.3, 0.3))); }

void Grass(Page& pg, double x, double y, double w) {
  pg.Open({{x - w / 2, y + 0.5 * w}, {x - w / 4, y}, {x, y + 0.6 * w}, {x + w / 4, y}, {x + w / 2, y + 0.5 * w}});
}

void Meadow(Page& pg, int page) {
  const Horizon back = RandomHorizon(pg, 520, 40);
  // The two lines cannot cross: the back one stays above 520 - 54 = 466 and the front one below
  // 390 + 40.5 = 430.5.
  const Horizon front = RandomHorizon(pg, 390, 30);
  pg.Open(back.Line());
  pg.Open(front.Line());
  const bool sunLeft = page % 2 == 0;
  Sun(pg, sunLeft ? 170 : 850, 850, pg.Rand(70, 95));
  const int clouds = 1 + page % 2;
  // Clouds keep to the side away from the sun. Even pages have one at 520; odd pages have two, at
  // 200 and 530, with the sun at 850.
  for (int i = 0; i < clouds; ++i) Cloud(pg, sunLeft ? 520 + i * 300 : 200 + i * 330, pg.Rand(760, 900), pg.Rand(200, 260));
  if (page % 3 == 2) Balloon(pg, sunLeft ? 780 : 260, 690, 65);
  if (page == 4 || page == 7) Bird(pg, 470, 720, 80);

  static const std::vector<std::function<void(Page&, double, double, double)>> things{
      [](Page& p, double x, double y, double s) { House(p, x, y, s * 1.2); },
      [](Page& p, double x, double y, double s) { Tree(p, x, y, s * 1.7); },
      [](Page& p, double x, double y, double s) { Flower(p, x, y, s * 1.1); },
      [](Page& p, double x, double y, double s) { Mushroom(p, x, y, s * 0.8); },
  };
  const int count = 2 + page % 2;
  const auto xs = Slots(pg, count);
  for (int i = 0; i < count; ++i) {
    // Steps of 3 through a table of four never repeat within three objects: page 1 gets a tree, a
    // house and a mushroom.
    const auto& draw = things[static_cast<std::size_t>((page + i * 3) % things.size())];
    const double x = xs[static_cast<std::size_t>(i)];
    // The base is set below the horizon at that x, so the solid shape covers the line and seems to
    // stand on the ground.
    draw(pg, x, front.At(x) - pg.Rand(25, 50), pg.Rand(170, 200));
  }
  // The foreground: small flowers, stones and tufts of grass of varying sizes.
  const auto near = Slots(pg, 4);
  for (int i = 0; i < 4; ++i) {
    const double x = near[static_cast<std::size_t>(i)], y = pg.Rand(70, 200);
    // Four values of i in a row reach each case once per page, in an order that depends on the
    // page.
    switch ((page + i) % 4) {
      case 0: Flower(pg, x, y, pg.Rand(90, 130)); break;
      case 1: Stone(pg, x, y + 20, pg.Rand(30, 55)); break;
      case 2: Grass(pg, x, y, pg.Rand(50, 80)); break;
      default: if (page % 3 == 1) Butterfly(pg, x, y + 60, 110); else Mushroom(pg, x, y, pg.Rand(80, 110)); break;
    }
  }
}

void Sea(Page& pg, int page) {
  const Horizon water = RandomHorizon(pg, 620, 12);
  pg.Open(water.Line());
  std::vector<Point> wave;
  // Stays below 534 while the water line stays above 603, so the strip between them is closed from
  // edge to edge.
  for (double x = -40; x <= 1064; x += 8) wave.push_back({x, 520 + 14 * std::sin(x * 0.03 + page)});
  pg.Open(wave);
  const Horizon floor = RandomHorizon(pg, 130, 25);
  pg.Open(floor.Line());

  if (page % 2 == 0) Sun(pg, page % 4 == 0 ? 820 : 200, 870, 75);
  Cloud(pg, page % 4 == 0 ? 330 : 640, 840, pg.Rand(200, 260));
  if (page % 3 == 0) Bird(pg, 520, 760, 70);

  const auto xs = Slots(pg, 4);
  // Bases are sunk a little under the sea floor so that no gap opens where the floor slopes.
  Shell(pg, xs[0], floor.At(xs[0]) - 5, 35);
  Seaweed(pg, xs[1], floor.At(xs[1]) - 10, pg.Rand(180, 240));
  if (page % 2 == 0) Seaweed(pg, xs[2], floor.At(xs[2]) - 10, pg.Rand(150, 200));
  Stone(pg, xs[3], floor.At(xs[3]) - 5, pg.Rand(30, 50));
  for (int i = 0; i < 3; ++i) pg.Circle(pg.Rand(80, 940), pg.Rand(300, 480), pg.Rand(10, 18));
  const int fish = 2 + page % 3;
  for (int i = 0; i < fish; ++i) {
    const double dir = (i + page) % 2 ? 1.0 : -1.0;
    // The fish share 724 units in equal columns: four fish get 181 each before the random shift.
    // Neighbours face opposite ways, and they come after the bubbles, so they can hide some.
    Fish(pg, 150 + (i + 0.5) * (724.0 / fish) + pg.Rand(-30, 30), pg.Rand(250, 440), pg.Rand(130, 190), dir);
  }
  if (page % 2 == 1) Boat(pg, pg.Rand(300, 720), water.At(512), 230);
}

void Night(Page& pg, int page) {
  // The mountains are farthest away and fill nothing, so they go first and the house and trees
  // cover them.
  Mountains(pg, 420 + pg.Rand(-20, 20));
  const Horizon ground = RandomHorizon(pg, 250, 20);
  pg.Open(ground.Line());
  Moon(pg, page % 2 ? 200 : 800, 830, pg.Rand(80, 100));
  const int stars = 4 + page % 4;
  for (int i = 0; i < stars; ++i) {
    // Stars keep clear of the moon: on even pages they start at 60 and end before 680, with the
    // moon at 800; on odd pages they start at 380, with the moon at 200.
    const double x = (page % 2 ? 380 : 60) + i * (560.0 / stars) + pg.Rand(0, 60);
    StarShape(pg, x, pg.Rand(700, 960), pg.Rand(22, 45));
  }
  if (page % 3 == 2) Cloud(pg, 512, 660, 200);
  const auto xs = Slots(pg, 3);
  House(pg, xs[0], ground.At(xs[0]) - 50, 200);
  PineTree(pg, xs[1], ground.At(xs[1]) - 60, pg.Rand(220, 300));
  if (page % 2 == 0) PineTree(pg, xs[2], ground.At(xs[2]) - 70, pg.Rand(180, 240));
  else Flower(pg, xs[2], ground.At(xs[2]) - 80, 160);
}

// Where thick strokes meet at sharp angles they can leave specks of paper a fill could never
// reach with a finger; such specks become ink.
void InkSpecks(Canvas& c, int maxPixels) {
  const int w = c.width(), h = c.height();
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(w) * h, 0);
  std::vector<int> stack, region;
  for (int start = 0; start < w * h; ++start) {
    if (seen[static_cast<std::size_t>(start)] || c.Get(start % w, start / w) == kInk) continue;
    region.clear();
    // An explicit stack instead of recursion, since the paper around the motifs can be a very
    // large region.
    stack.assign(1, start);
    seen[static_cast<std::size_t>(start)] = 1;
    while (!stack.empty()) {
      const int q = stack.back();
      stack.pop_back();
      region.push_back(q);
      const int x = q % w, y = q / w;
      // -1 marks a neighbour off the canvas. Without the x tests a step would wrap into another
      // row: at w = 10, pixel 20 is the start of a row and 19 the end of the row before. Diagonals
      // do not connect, so paper touching only at a corner counts as separate.
      const int next[4] = {x > 0 ? q - 1 : -1, x < w - 1 ? q + 1 : -1, y > 0 ? q - w : -1, y < h - 1 ? q + w : -1};
      for (int n : next) {
        if (n < 0 || seen[static_cast<std::size_t>(n)] || c.Get(n % w, n / w) == kInk) continue;
        // Marked when pushed, not when popped, so a pixel enters the stack and the count once.
        seen[static_cast<std::size_t>(n)] = 1;
        stack.push_back(n);
      }
    }
    // Decided only after the whole region has been walked, when its size is known.
    if (static_cast<int>(region.size()) <= maxPixels) {
      for (int q : region) c.At(q % w, q / w) = kInk;
    }
  }
}

}  // namespace

std::string ColoringPageName(int index) {
  char buf[16];
  // Nine pages per group, both numbers counted from 1: index 0 gives 1-01 and index 13 gives 2-05.
  std::snprintf(buf, sizeof buf, "%d-%02d", index / 9 + 1, index % 9 + 1);
  return buf;
}

Picture DrawColoringPage(int index, int size) {
  // The seed depends on the index alone, not the size. Index 20 gives seed 159380 and page 2 of
  // the night scene, which takes every index from 18 up.
  Page pg(size, 1000u + static_cast<unsigned>(index) * 7919u);
  const int page = index % 9;
  switch (index / 9) {
    case 0: Meadow(pg, page); break;
    case 1: Sea(pg, page); break;
    default: Night(pg, page); break;
  }
  // The limit is an area, so it grows with the square of the scale: 41 pixels at size 1024 and 161
  // at 2048. It has to run after the whole scene, as later strokes can cut off new specks.
  InkSpecks(pg.canvas, static_cast<int>(40 * pg.k * pg.k) + 1);
  return std::move(pg.canvas).TakePicture();
}

}  // namespace arbook::demo
