/*
 * Paints the demo books' covers and title strips from code, with no image files involved. A cover
 * is built from back to front: a background gradient, flat shapes for the scene, then two lines of
 * text, so a later shape hides an earlier one. Coordinates have y pointing up, with row 0 at the
 * bottom. The pictures need no font to be made: without one the text is left out and the rest is
 * still drawn.
 */
#include "demo/book_art.h"

#include <cmath>
#include <numbers>

#include "demo/canvas.h"
#include "demo/text_painter.h"

namespace arbook::demo {

namespace {

constexpr Color32 kTextColour{89, 37, 2, 255};
constexpr Color32 kWhite{255, 255, 255, 255};

void Gradient(Canvas& c, Color32 bottom, Color32 top) {
  for (int y = 0; y < c.height(); ++y) {
    // Dividing by height - 1 makes both ends exact: with 800 rows, row 0 is bottom and row 799 is
    // top. The canvas needs at least two rows.
    const double t = static_cast<double>(y) / (c.height() - 1);
    auto mix = [t](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a + (b - a) * t); };
    const Color32 row{mix(bottom.r, top.r), mix(bottom.g, top.g), mix(bottom.b, top.b), 255};
    for (int x = 0; x < c.width(); ++x) c.At(x, y) = row;
  }
}

// The outline begins and ends at y = -10 and runs 10 past both sides, so filling it covers
// everything under the wave and its closing edges stay off the canvas. The crest lies between base
// - amp and base + amp.
std::vector<Point> Hill(double base, double amp, double freq, double phase, int width) {
  std::vector<Point> pts{{-10, -10}};
  for (int x = -10; x <= width + 10; x += 6) pts.push_back({double(x), base + amp * std::sin(x * freq + phase)});
  pts.push_back({double(width + 10), -10});
  return pts;
}

void Text(Canvas& c, TextPainter* painter, const std::string& text, int size, int centreY, Color32 colour, Color32 rim) {
  if (!painter) return;
  const TextMask m = painter->Render(text, size);
  // Masks are placed by their top row and extend downward, so half the height is added to centre
  // them on centreY.
  const int left = (c.width() - m.width) / 2, top = centreY + m.height / 2;
  // Nine copies at offsets of -3, 0 and 3 form the rim. They go down before the real text, which
  // would otherwise be covered.
  for (int dy = -3; dy <= 3; dy += 3) {
    for (int dx = -3; dx <= 3; dx += 3) c.BlendMask(m.alpha, m.width, m.height, left + dx, top + dy, rim);
  }
  c.BlendMask(m.alpha, m.width, m.height, left, top, colour);
}

}  // namespace

std::string BookTitle(int book) {
  switch (book) {
    case 1: return "The Sunny Meadow";
    case 2: return "The Deep Blue Sea";
    // Numbers other than 1 and 2 get the third title, just as DrawCover gives them the third
    // scene.
    default: return "The Starry Night";
  }
}

Picture DrawCover(int book, const std::string& fontPath) {
  const int w = 600, h = 800;
  Canvas c(w, h, kWhite);
  if (book == 1) {
    Gradient(c, {170, 220, 255, 255}, {90, 160, 235, 255});
    c.FillCircle({480, 480}, 60, {255, 210, 60, 255});
    c.FillPolygon(Hill(300, 30, 0.012, 0.5, w), {120, 190, 90, 255});
    c.FillPolygon(Hill(200, 25, 0.017, 2.0, w), {80, 160, 70, 255});
    c.FillRect(110, 200, 250, 300, {230, 120, 90, 255});
    c.FillPolygon({{95, 300}, {265, 300}, {180, 370}}, {150, 60, 50, 255});
    c.FillRect(160, 200, 200, 260, {110, 70, 40, 255});
    c.FillRect(380, 190, 400, 290, {120, 80, 50, 255});
    // Three overlapping circles form the crown and cover the upper end of the trunk drawn before
    // them.
    for (Point p : {Point{360, 310}, Point{420, 310}, Point{390, 345}}) c.FillCircle(p, 42, {50, 140, 60, 255});
  } else if (book == 2) {
    Gradient(c, {120, 200, 240, 255}, {200, 235, 255, 255});
    c.FillCircle({140, 600}, 60, {255, 220, 80, 255});
    c.FillPolygon(Hill(420, 10, 0.03, 0.0, w), {40, 110, 190, 255});
    c.FillPolygon(Hill(300, 12, 0.025, 1.0, w), {30, 90, 170, 255});
    c.FillPolygon(Hill(90, 15, 0.02, 2.0, w), {220, 200, 140, 255});
    c.FillPolygon({{220, 440}, {420, 440}, {390, 400}, {250, 400}}, {170, 90, 50, 255});
    c.FillRect(316, 440, 324, 560, {90, 60, 40, 255});
    c.FillPolygon({{330, 455}, {410, 455}, {330, 550}}, {250, 250, 245, 255});
    for (int i = 0; i < 3; ++i) {
      // The middle fish swims higher: the centres are (150, 200), (300, 260) and (450, 200).
      const Point f{150.0 + i * 150, 200.0 + (i % 2) * 60};
      c.FillPolygon(Ellipse(f, 45, 24), {250, 150, 40, 255});
      c.FillPolygon({{f.x - 35, f.y}, {f.x - 65, f.y + 22}, {f.x - 65, f.y - 22}}, {250, 120, 30, 255});
    }
  } else {
    Gradient(c, {60, 60, 130, 255}, {15, 15, 50, 255});
    // Read before the moon is painted, because this pixel lies inside the moon's circle and would
    // return its colour afterwards. The second circle in this sky colour then cuts the moon to a
    // crescent.
    const Color32 sky = c.Get(480, 540);
    c.FillCircle({450, 520}, 55, {250, 245, 200, 255});
    c.FillCircle({478, 538}, 48, sky);
    // A fixed start value puts the stars in the same places on each run. The unsigned arithmetic
    // wraps by definition, and the shift drops the low bits, which repeat quickly in such a
    // generator.
    unsigned r = 12345;
    for (int i = 0; i < 14; ++i) {
      r = r * 1103515245u + 12345u;
      const double x = 30 + (r >> 8) % 540;
      r = r * 1103515245u + 12345u;
      const double y = 390 + (r >> 8) % 190;
      if (x > 380 && x < 530 && y > 450) continue;  // not over the moon
      // The sizes cycle with i: outer radii 9, 12 and 15 with inner radii 4, 5 and 6.
      c.FillPolygon(Star({x, y}, 9 + i % 3 * 3, 4 + i % 3, 5), {255, 240, 150, 255});
    }
    c.FillPolygon({{-10, 200}, {120, 420}, {230, 260}, {350, 460}, {480, 250}, {610, 390}, {610, -10}, {-10, -10}},
                  {70, 80, 110, 255});
    c.FillPolygon(Hill(170, 12, 0.02, 1.0, w), {40, 70, 60, 255});
    c.FillRect(380, 150, 500, 240, {180, 120, 80, 255});
    c.FillPolygon({{370, 240}, {510, 240}, {440, 300}}, {110, 60, 50, 255});
    c.FillRect(400, 180, 430, 210, {255, 220, 100, 255});
    c.FillRect(450, 180, 480, 210, {255, 220, 100, 255});
    for (double x : {100.0, 180.0}) {
      for (int k = 0; k < 3; ++k) {
        // Three stacked triangles per tree: the half width shrinks from 50 to 40 to 30 while the
        // base rises from 160 to 205 to 250. Each tip is 70 above its base, so the tiers overlap.
        c.FillPolygon({{x - 50 + k * 10, 160.0 + k * 45}, {x + 50 - k * 10, 160.0 + k * 45}, {x, 230.0 + k * 45}},
                      {30, 100, 60, 255});
      }
    }
  }
  const auto painter = fontPath.empty() ? nullptr : TextPainter::Load(fontPath);
  Text(c, painter.get(), "Book " + std::to_string(book), 90, 715, kTextColour, kWhite);
  Text(c, painter.get(), BookTitle(book), 44, 630, kWhite, kTextColour);
  // The picture is taken out of the canvas, so this has to be the last use of c.
  return std::move(c).TakePicture();
}

Picture DrawTitleText(int book, const std::string& fontPath) {
  const auto painter = fontPath.empty() ? nullptr : TextPainter::Load(fontPath);
  const std::string title = BookTitle(book);
  int width = 720;
  // Measured at the same size 64 that is drawn below. The extra 24 leaves 12 on each side, enough
  // for the 3 pixel rim. Without a painter the strip keeps its width of 720 and stays transparent.
  if (painter) width = painter->Render(title, 64).width + 24;
  Canvas c(width, 100, Color32{255, 255, 255, 0});
  Text(c, painter.get(), title, 64, 50, kTextColour, kWhite);
  return std::move(c).TakePicture();
}

}  // namespace arbook::demo
