#pragma once
// A small RGBA raster for the demo art: outlines for colouring pages (pure black, no
// anti-aliasing, so that a flood fill stops exactly at them) and filled shapes for covers.
// Coordinates are pixels with y up and row 0 at the bottom, like the engine's textures.
#include <cstdint>
#include <vector>

#include "platform/engine/color.h"
#include "platform/media/picture_codec.h"

namespace arbook::demo {

struct Point {
  double x = 0, y = 0;
};

class Canvas {
 public:
  Canvas(int width, int height, Color32 fill);

  int width() const { return width_; }
  int height() const { return height_; }
  Color32& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  Color32 Get(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Strokes: every pixel within thickness/2 of the path.
  void Line(Point a, Point b, double thickness, Color32 c);
  void Polyline(const std::vector<Point>& points, double thickness, Color32 c, bool closed);

  // Fills: pixel centres inside the shape (even-odd rule for polygons).
  void FillPolygon(const std::vector<Point>& points, Color32 c);
  void FillCircle(Point centre, double radius, Color32 c);
  void FillRect(double x0, double y0, double x1, double y1, Color32 c);

  // Alpha mask (rows top-down, as font rasterisers give them) blended in colour c with its
  // top-left corner at (left, top).
  void BlendMask(const std::vector<std::uint8_t>& mask, int maskWidth, int maskHeight, int left, int top,
                 Color32 c);

  Picture TakePicture() &&;
  const std::vector<Color32>& pixels() const { return pixels_; }

 private:
  int width_, height_;
  std::vector<Color32> pixels_;
};

// Outline shapes as closed point lists.
std::vector<Point> Ellipse(Point centre, double rx, double ry, double rotation = 0, int segments = 0);
std::vector<Point> Rect(double x0, double y0, double x1, double y1);
std::vector<Point> Star(Point centre, double outer, double inner, int tips, double rotation = 0);
std::vector<Point> RegularPolygon(Point centre, double radius, int sides, double rotation = 0);

// The outer boundary of a union of circles (clouds, tree crowns, flower heads), as arcs that
// reach slightly into their neighbours so the outline has no gaps.
void StrokeCircleUnion(Canvas& canvas, const std::vector<Point>& centres, const std::vector<double>& radii,
                       double thickness, Color32 c);

}  // namespace arbook::demo
