/*
 * Paints strokes, fills and alpha masks into one array of pixels, deciding by each pixel's centre
 * whether a stroke or fill covers it. Strokes come down to Line; circle and rectangle fills become
 * point lists and come down to FillPolygon. The drawing loops clip to the canvas before they use
 * At, which checks no bounds. Later calls paint over earlier ones, and TakePicture moves the
 * pixels out, so it has to come last.
 */
#include "demo/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace arbook::demo {

Canvas::Canvas(int width, int height, Color32 fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

void Canvas::Line(Point a, Point b, double thickness, Color32 c) {
  const double r = thickness / 2;
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - r)));
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + r)));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - r)));
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + r)));
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
      // The place along the segment nearest the pixel, 0 at a and 1 at b. Clamping gives round
      // ends: from (0,0) to (10,0) with thickness 6, the centre (12.5, 0.5) has t = 1.25, cut to
      // 1, and a squared distance of 6.5, within 9, so it is painted. Equal ends give a disc.
      const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
      const double ex = px - t * dx, ey = py - t * dy;
      if (ex * ex + ey * ey <= r * r) At(x, y) = c;
    }
  }
}

void Canvas::Polyline(const std::vector<Point>& points, double thickness, Color32 c, bool closed) {
  if (points.size() < 2) return;
  // The round ends of neighbouring segments overlap, so corners have no notches.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) Line(points[i], points[i + 1], thickness, c);
  if (closed) Line(points.back(), points.front(), thickness, c);
}

void Canvas::FillPolygon(const std::vector<Point>& points, Color32 c) {
  if (points.size() < 3) return;
  double minY = points[0].y, maxY = points[0].y;
  for (const Point& p : points) {
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));
  std::vector<double> xs;
  for (int y = y0; y <= y1; ++y) {
    const double sy = y + 0.5;
    xs.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Point& p = points[i];
      const Point& q = points[(i + 1) % points.size()];
      // The half-open test counts a corner lying exactly on the scanline once and skips level
      // edges, so the division is never by zero and the crossings come in pairs.
      if ((p.y <= sy) != (q.y <= sy)) xs.push_back(p.x + (sy - p.y) * (q.x - p.x) / (q.y - p.y));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Only pixels with their centre in the span are filled: crossings at 2.3 and 5.7 give pixels
      // 2 to 5. A span without a centre gives xa > xb and paints nothing.
      const int xa = std::max(0, static_cast<int>(std::ceil(xs[k] - 0.5)));
      const int xb = std::min(width_ - 1, static_cast<int>(std::floor(xs[k + 1] - 0.5)));
      for (int x = xa; x <= xb; ++x) At(x, y) = c;
    }
  }
}

void Canvas::FillCircle(Point centre, double radius, Color32 c) { FillPolygon(Ellipse(centre, radius, radius), c); }

void Canvas::FillRect(double x0, double y0, double x1, double y1, Color32 c) { FillPolygon(Rect(x0, y0, x1, y1), c); }

void Canvas::BlendMask(const std::vector<std::uint8_t>& mask, int maskWidth, int maskHeight, int left, int top,
                       Color32 c) {
  for (int my = 0; my < maskHeight; ++my) {
    // Mask rows run downwards while y runs up, so each further row lands one lower.
    const int y = top - my;
    if (y < 0 || y >= height_) continue;
    for (int mx = 0; mx < maskWidth; ++mx) {
      const int x = left + mx;
      const int a = mask[static_cast<std::size_t>(my) * maskWidth + mx];
      if (a == 0 || x < 0 || x >= width_) continue;
      Color32& d = At(x, y);
      // Adding 127 rounds to the nearest value; a = 255 gives exactly the source colour.
      auto mix = [a](int dst, int src) { return static_cast<std::uint8_t>((src * a + dst * (255 - a) + 127) / 255); };
      d = Color32{mix(d.r, c.r), mix(d.g, c.g), mix(d.b, c.b), static_cast<std::uint8_t>(std::max<int>(d.a, a))};
    }
  }
}

Picture Canvas::TakePicture() && {
  Picture p;
  p.width = width_;
  p.height = height_;
  p.pixels = std::move(pixels_);
  return p;
}

std::vector<Point> Ellipse(Point centre, double rx, double ry, double rotation, int segments) {
  // By default one segment per 0.8 of the larger radius, so chords are about 5 long: radius 100
  // gives 125 segments.
  if (segments <= 0) segments = std::clamp(static_cast<int>(std::max(rx, ry) / 0.8), 24, 720);
  std::vector<Point> pts;
  pts.reserve(static_cast<std::size_t>(segments));
  const double cr = std::cos(rotation), sr = std::sin(rotation);
  for (int i = 0; i < segments; ++i) {
    const double t = 2 * std::numbers::pi * i / segments;
    const double x = rx * std::cos(t), y = ry * std::sin(t);
    pts.push_back({centre.x + x * cr - y * sr, centre.y + x * sr + y * cr});
  }
  return pts;
}

std::vector<Point> Rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

std::vector<Point> Star(Point centre, double outer, double inner, int tips, double rotation) {
  std::vector<Point> pts;
  for (int i = 0; i < tips * 2; ++i) {
    const double r = (i % 2 == 0) ? outer : inner;
    // Starting at a quarter turn points the first tip up when rotation is 0.
    const double t = rotation + std::numbers::pi / 2 + std::numbers::pi * i / tips;
    pts.push_back({centre.x + r * std::cos(t), centre.y + r * std::sin(t)});
  }
  return pts;
}

std::vector<Point> RegularPolygon(Point centre, double radius, int sides, double rotation) {
  std::vector<Point> pts;
  for (int i = 0; i < sides; ++i) {
    const double t = rotation + 2 * std::numbers::pi * i / sides;
    pts.push_back({centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)});
  }
  return pts;
}

void StrokeCircleUnion(Canvas& canvas, const std::vector<Point>& centres, const std::vector<double>& radii,
                       double thickness, Color32 c) {
  // Needs a radius for each centre. A point exactly on another circle counts as outside it.
  auto insideOther = [&](std::size_t self, Point p) {
    for (std::size_t j = 0; j < centres.size(); ++j) {
      if (j == self) continue;
      const double dx = p.x - centres[j].x, dy = p.y - centres[j].y;
      if (dx * dx + dy * dy < radii[j] * radii[j]) return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < centres.size(); ++i) {
    const auto pts = Ellipse(centres[i], radii[i], radii[i]);
    const std::size_t n = pts.size();
    // A segment is drawn when either end is outside every other circle: arcs then run one step
    // into their neighbours and meet them without a gap.
    for (std::size_t k = 0; k < n; ++k) {
      const Point& a = pts[k];
      const Point& b = pts[(k + 1) % n];
      if (!insideOther(i, a) || !insideOther(i, b)) canvas.Line(a, b, thickness, c);
    }
  }
}

}  // namespace arbook::demo
