#pragma once
// Shapes for the smooth UI art, as signed distances: negative inside, positive outside, in
// pixels. The distance turns into an anti-aliased edge a pixel wide, and the same numbers
// give outlines, grown shapes, unions and cut-outs for free.
#include <functional>
#include <vector>

#include "demo/canvas.h"

namespace arbook::demo {

// Where a shape can be inside: pixels outside it are never looked at.
struct Bounds {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  Bounds Grown(double by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
};

class Shape {
 public:
  using Distance = std::function<double(double x, double y)>;
  Shape(Bounds bounds, Distance distance) : bounds_(bounds), distance_(std::move(distance)) {}

  double operator()(double x, double y) const { return distance_(x, y); }
  const Bounds& bounds() const { return bounds_; }

  Shape Grown(double by) const;           // edge moved outward (rounds convex corners)
  Shape Outline(double width) const;      // a band of width centred on the edge
  Shape Moved(double dx, double dy) const;

  friend Shape operator|(const Shape& a, const Shape& b);  // union
  friend Shape operator&(const Shape& a, const Shape& b);  // intersection
  friend Shape operator-(const Shape& a, const Shape& b);  // a without b

 private:
  Bounds bounds_;
  Distance distance_;
};

Shape CircleShape(Point centre, double radius);
Shape EllipseShape(Point centre, double rx, double ry);
Shape RoundRectShape(double x0, double y0, double x1, double y1, double radius);
// Even-odd filled polygon.
Shape PolygonShape(const std::vector<Point>& points);
// An open path stroked with round caps and joins.
Shape StrokeShape(const std::vector<Point>& path, double width);
// The area between y0 and the curve y = top(x), for x0 <= x <= x1 (hills, waves).
Shape AreaBelow(std::function<double(double)> top, double x0, double x1, double y0, double maxTop);

// Points along a circular arc from angle a0 to a1 (radians, counter-clockwise from +x).
std::vector<Point> Arc(Point centre, double radius, double a0, double a1, int segments = 24);

}  // namespace arbook::demo
