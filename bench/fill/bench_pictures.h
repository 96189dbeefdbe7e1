#pragma once
// Pictures for the paint benchmarks, made procedurally from a seed: an open white page, a maze
// of one-pixel outlines, and a typical colouring page (black outlines of closed shapes of
// several sizes on white, some cut by the picture edge).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "coloring/rgba32.h"

namespace benchpics {

using arbook::Rgba32;
constexpr Rgba32 kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

struct Picture {
  int width = 0, height = 0;
  std::vector<Rgba32> pixels;
  Rgba32& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  bool IsWhite(int x, int y) const {
    const Rgba32 c = pixels[static_cast<size_t>(y) * width + x];
    return c.r == 255 && c.g == 255 && c.b == 255;
  }
};

inline Picture Open(int w, int h) { return Picture{w, h, std::vector<Rgba32>(size_t(w) * h, kWhite)}; }

// A perfect maze: walls on the columns and rows with coordinate % pitch == pitch - 1.
inline Picture Maze(int w, int h, int pitch, std::uint32_t seed) {
  Picture p = Open(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x % pitch == pitch - 1 || y % pitch == pitch - 1) p.At(x, y) = kBlack;
  const int cx = (w + pitch - 1) / pitch, cy = (h + pitch - 1) / pitch;
  auto openWall = [&](int i, int j, bool acrossColumns) {
    if (acrossColumns) {
      for (int y = j * pitch; y < std::min(h, j * pitch + pitch - 1); ++y) p.At(i * pitch + pitch - 1, y) = kWhite;
    } else {
      for (int x = i * pitch; x < std::min(w, i * pitch + pitch - 1); ++x) p.At(x, j * pitch + pitch - 1) = kWhite;
    }
  };
  std::mt19937 rng(seed);
  std::vector<char> seen(size_t(cx) * cy, 0);
  std::vector<std::pair<int, int>> stack{{0, 0}};
  seen[0] = 1;
  while (!stack.empty()) {
    auto [i, j] = stack.back();
    std::pair<int, int> next[4];
    int n = 0;
    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto& dd : d) {
      const int ni = i + dd[0], nj = j + dd[1];
      if (ni >= 0 && nj >= 0 && ni < cx && nj < cy && !seen[size_t(nj) * cx + ni]) next[n++] = {ni, nj};
    }
    if (n == 0) {
      stack.pop_back();
      continue;
    }
    auto [ni, nj] = next[rng() % n];
    seen[size_t(nj) * cx + ni] = 1;
    if (ni != i) openWall(std::min(i, ni), j, true); else openWall(i, std::min(j, nj), false);
    stack.push_back({ni, nj});
  }
  return p;
}

// Outlined circles, ellipses and rectangles, 3 pixels wide, some overlapping and some cut by
// the edge. `seed` gives the point in the large surrounding area.
inline Picture ColouringPage(int w, int h, std::uint32_t shapesSeed, std::pair<int, int>* seed) {
  Picture p = Open(w, h);
  std::mt19937 rng(shapesSeed);
  struct Shape { int kind; double cx, cy, rx, ry; };
  std::vector<Shape> shapes;
  const double s = std::min(w, h);
  for (int i = 0; i < 22; ++i) {
    const double size = s * (0.02 + 0.16 * ((rng() % 1000) / 1000.0));
    double cx = (rng() % 1000) / 1000.0 * w, cy = (rng() % 1000) / 1000.0 * h;
    if (i % 5 == 0) cx = (i % 2) ? w - size * 0.3 : size * 0.3;  // across an edge
    const double aspect = 0.5 + (rng() % 100) / 100.0;
    shapes.push_back({static_cast<int>(rng() % 3), cx, cy, size, size * aspect});
  }
  const double t = 3.0;
  auto inside = [](const Shape& sh, double x, double y, double grow) {
    const double rx = sh.rx + grow, ry = sh.ry + grow;
    if (rx <= 0 || ry <= 0) return false;
    const double dx = (x - sh.cx) / rx, dy = (y - sh.cy) / ry;
    if (sh.kind == 2) return std::abs(dx) <= 1 && std::abs(dy) <= 1;
    return dx * dx + dy * dy <= 1;
  };
  for (const Shape& sh : shapes) {
    const int x0 = std::max(0, int(sh.cx - sh.rx - 1)), x1 = std::min(w - 1, int(sh.cx + sh.rx + 1));
    const int y0 = std::max(0, int(sh.cy - sh.ry - 1)), y1 = std::min(h - 1, int(sh.cy + sh.ry + 1));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (inside(sh, x, y, 0) && !inside(sh, x, y, -t)) p.At(x, y) = kBlack;
  }
  // The surrounding area: the first white pixel, on a coarse grid, outside every shape.
  *seed = {w / 2, h / 2};
  for (int y = h / 2; y < h; y += 7) {
    for (int x = 0; x < w; x += 7) {
      bool out = p.IsWhite(x, y);
      for (const Shape& sh : shapes) out = out && !inside(sh, x, y, 1);
      if (out) {
        *seed = {x, y};
        return p;
      }
    }
  }
  return p;
}

// The first white pixel at or after (x, y) in reading order.
inline std::pair<int, int> WhiteNear(const Picture& p, int x, int y) {
  for (size_t i = size_t(y) * p.width + x; i < p.pixels.size(); ++i)
    if (p.IsWhite(int(i % p.width), int(i / p.width))) return {int(i % p.width), int(i / p.width)};
  return {x, y};
}

}  // namespace benchpics
