/*
 * Paints 90 random shapes on a pale background and then prints the name over them twice. One
 * generator, seeded from the index, supplies every position, size and colour, so an extra draw
 * anywhere changes all that follows it in the picture. The text comes last so that no shape can
 * hide it.
 */
#include "demo/target_pictures.h"

#include <random>

#include "demo/canvas.h"
#include "demo/text_painter.h"

namespace arbook::demo {

Picture DrawTargetPicture(int index, const std::string& name, int width, int height, const std::string& fontPath) {
  std::mt19937 rng(9000 + static_cast<unsigned>(index) * 7919u);
  auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto colour = [&]() {
    return Color32{static_cast<std::uint8_t>(u(0, 255)), static_cast<std::uint8_t>(u(0, 255)),
                   static_cast<std::uint8_t>(u(0, 255)), 255};
  };
  Canvas c(width, height, Color32{static_cast<std::uint8_t>(u(200, 250)), static_cast<std::uint8_t>(u(200, 250)),
                                  static_cast<std::uint8_t>(u(200, 250)), 255});
  // Shape sizes are given for a short side of 600 pixels; at 300 they are halved, so the scene
  // looks equally dense.
  const double scale = std::min(width, height) / 600.0;
  for (int i = 0; i < 90; ++i) {
    const Point p{u(0, width), u(0, height)};
    switch (static_cast<int>(u(0, 5))) {
      case 0: c.FillCircle(p, u(10, 70) * scale, colour()); break;
      case 1: c.FillRect(p.x, p.y, p.x + u(-90, 90) * scale, p.y + u(-90, 90) * scale, colour()); break;
      case 2: c.Line(p, {u(0, width), u(0, height)}, u(3, 9) * scale, colour()); break;
      case 3: c.FillPolygon(Star(p, u(25, 70) * scale, u(10, 25) * scale, static_cast<int>(u(4, 8)), u(0, 3)), colour()); break;
      default: c.FillPolygon(RegularPolygon(p, u(20, 70) * scale, static_cast<int>(u(3, 7)), u(0, 3)), colour()); break;
    }
  }
  // A font that fails to load is treated like an empty path: the picture is returned without its
  // name.
  if (auto painter = fontPath.empty() ? nullptr : TextPainter::Load(fontPath)) {
    // The name twice: large in the middle, smaller at the top, dark on a light rim.
    for (auto [size, centre] : {std::pair{height / 7, height / 2}, std::pair{height / 14, height * 7 / 8}}) {
      const TextMask m = painter->Render(name, static_cast<int>(size));
      const int left = (width - m.width) / 2, top = centre + m.height / 2;
      // Nine white copies shifted by -4, 0 and 4 pixels form the rim, so the dark copy must follow
      // them.
      for (int dy = -4; dy <= 4; dy += 4)
        for (int dx = -4; dx <= 4; dx += 4) c.BlendMask(m.alpha, m.width, m.height, left + dx, top + dy, {255, 255, 255, 255});
      c.BlendMask(m.alpha, m.width, m.height, left, top, {25, 20, 20, 255});
    }
  }
  return std::move(c).TakePicture();
}

}  // namespace arbook::demo
