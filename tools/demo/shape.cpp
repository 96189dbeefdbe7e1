/*
 * Builds shapes as distance functions, each paired with a box that must enclose the inside, since
 * the canvas hardly looks beyond it. The operators and modifiers return a new Shape whose lambda
 * copies its operands, so temporaries can be combined freely, and one sample of a compound shape
 * calls down through its parts. Values matter most near the edge; deeper in or further out some
 * are only estimates.
 */
#include "demo/shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace arbook::demo {

namespace {

Bounds Join(const Bounds& a, const Bounds& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Bounds Meet(const Bounds& a, const Bounds& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Bounds PointBounds(const std::vector<Point>& points) {
  Bounds b{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
           std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
  for (const Point& p : points) b = Join(b, {p.x, p.y, p.x, p.y});
  return b;
}

// Distance from (x, y) to the segment a-b.
double SegmentDistance(double x, double y, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y, px = x - a.x, py = y - a.y;
  const double len2 = dx * dx + dy * dy;
  // Clamping to the ends is what makes stroke caps round: for (0, 0)-(10, 0) the point (13, 4) has
  // t = 1.3 cut to 1 and distance 5. Equal ends would divide by zero, so t is 0 there.
  const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(px - t * dx, py - t * dy);
}

}  // namespace

Shape Shape::Grown(double by) const {
  Distance d = distance_;
  // A negative by shrinks the shape but leaves the box as it was, which is still large enough.
  return Shape(bounds_.Grown(std::max(0.0, by)), [d, by](double x, double y) { return d(x, y) - by; });
}

Shape Shape::Outline(double width) const {
  Distance d = distance_;
  const double half = width / 2;
  return Shape(bounds_.Grown(half), [d, half](double x, double y) { return std::abs(d(x, y)) - half; });
}

Shape Shape::Moved(double dx, double dy) const {
  Distance d = distance_;
  return Shape({bounds_.x0 + dx, bounds_.y0 + dy, bounds_.x1 + dx, bounds_.y1 + dy},
               [d, dx, dy](double x, double y) { return d(x - dx, y - dy); });
}

Shape operator|(const Shape& a, const Shape& b) {
  return Shape(Join(a.bounds_, b.bounds_), [a, b](double x, double y) { return std::min(a(x, y), b(x, y)); });
}

Shape operator&(const Shape& a, const Shape& b) {
  return Shape(Meet(a.bounds_, b.bounds_), [a, b](double x, double y) { return std::max(a(x, y), b(x, y)); });
}

Shape operator-(const Shape& a, const Shape& b) {
  // Negating b swaps its inside and outside. Taking area away cannot widen the result, so a's box
  // will do.
  return Shape(a.bounds_, [a, b](double x, double y) { return std::max(a(x, y), -b(x, y)); });
}

Shape CircleShape(Point c, double r) {
  return Shape({c.x - r, c.y - r, c.x + r, c.y + r}, [c, r](double x, double y) { return std::hypot(x - c.x, y - c.y) - r; });
}

Shape EllipseShape(Point c, double rx, double ry) {
  return Shape({c.x - rx, c.y - ry, c.x + rx, c.y + ry}, [c, rx, ry](double x, double y) {
    // First-order distance: exact enough at the edge, which is all the anti-aliasing needs.
    const double px = (x - c.x) / rx, py = (y - c.y) / ry;
    const double k0 = std::hypot(px, py);
    const double k1 = std::hypot(px / rx, py / ry);
    // At the centre k1 is 0, so the depth is given directly as the smaller radius.
    if (k1 == 0) return -std::min(rx, ry);
    return k0 * (k0 - 1) / k1;
  });
}

Shape RoundRectShape(double x0, double y0, double x1, double y1, double radius) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // A larger radius would make the half sizes below negative. A 100 by 40 box with radius 30 gets
  // r = 20, hx = 30 and hy = 0.
  const double r = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
  const double hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
  return Shape({x0, y0, x1, y1}, [=](double x, double y) {
    const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
  });
}

Shape PolygonShape(const std::vector<Point>& points) {
  return Shape(PointBounds(points), [points](double x, double y) {
    double best = std::numeric_limits<double>::max();
    bool inside = false;
    const std::size_t n = points.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const Point& a = points[j];
      const Point& b = points[i];
      best = std::min(best, SegmentDistance(x, y, a, b));
      // Treating one end of an edge as included and the other not keeps a shared corner from being
      // miscounted. It also rules out a.y == b.y, so the divisor is not zero.
      if ((a.y <= y) != (b.y <= y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
    return inside ? -best : best;
  });
}

Shape StrokeShape(const std::vector<Point>& path, double width) {
  const double half = width / 2;
  return Shape(PointBounds(path).Grown(half), [path, half](double x, double y) {
    double best = std::numeric_limits<double>::max();
    // A single point has no segment, so it becomes a dot of the given width.
    if (path.size() == 1) best = std::hypot(x - path[0].x, y - path[0].y);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) best = std::min(best, SegmentDistance(x, y, path[i], path[i + 1]));
    return best - half;
  });
}

Shape AreaBelow(std::function<double(double)> top, double x0, double x1, double y0, double maxTop) {
  return Shape({x0, y0, x1, maxTop}, [top, x0, x1, y0](double x, double y) {
    const double h = 0.5;
    const double slope = (top(x + h) - top(x - h)) / (2 * h);
    // The slope turns the vertical gap into roughly the shortest distance: 10 above a 45 degree
    // slope counts as 7.07. Without it the edge would lose its smoothing on steep parts.
    const double toCurve = (y - top(x)) / std::sqrt(1 + slope * slope);
    // maxTop plays no part here and limits only the box, so it must not be lower than the curve's
    // highest point.
    return std::max({toCurve, y0 - y, x0 - x, x - x1});
  });
}

std::vector<Point> Arc(Point c, double r, double a0, double a1, int segments) {
  std::vector<Point> pts;
  // Both ends are included, giving segments + 1 points; segments must be at least 1.
  for (int i = 0; i <= segments; ++i) {
    const double t = a0 + (a1 - a0) * i / segments;
    pts.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
  }
  return pts;
}

}  // namespace arbook::demo
