#pragma once
// Pictures for the paint tests: mazes, noise, open areas with shapes, all with one-pixel black
// outlines, made from a seed so every failure can be replayed.
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "reference_paint.h"

namespace arbook::testpics {

using reference::Picture;

inline Picture Solid(int width, int height, Rgba32 c) {
  return Picture{width, height, std::vector<Rgba32>(static_cast<size_t>(width) * height, c)};
}

inline void Set(Picture& p, int x, int y, Rgba32 c) {
  if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.pixels[y * p.width + x] = c;
}

// A perfect maze: walls on every column and row with coordinate % pitch == pitch - 1, so the
// corridors (pitch - 1 wide) run into row 0 and column 0 and the picture edge closes the maze.
// `loops` is the chance of opening a wall the maze did not need.
inline Picture Maze(int width, int height, int pitch, std::uint32_t seed, double loops = 0.0) {
  Picture p = Solid(width, height, reference::kWhite);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (x % pitch == pitch - 1 || y % pitch == pitch - 1) Set(p, x, y, reference::kBlack);
  const int cx = (width + pitch - 1) / pitch, cy = (height + pitch - 1) / pitch;
  std::mt19937 rng(seed);
  auto open = [&](int i, int j, bool acrossColumns) {
    if (acrossColumns) {
      const int x = i * pitch + pitch - 1;
      for (int y = j * pitch; y < j * pitch + pitch - 1; ++y) Set(p, x, y, reference::kWhite);
    } else {
      const int y = j * pitch + pitch - 1;
      for (int x = i * pitch; x < i * pitch + pitch - 1; ++x) Set(p, x, y, reference::kWhite);
    }
  };
  std::vector<char> seen(static_cast<size_t>(cx) * cy, 0);
  std::vector<std::pair<int, int>> stack{{0, 0}};
  seen[0] = 1;
  while (!stack.empty()) {
    auto [i, j] = stack.back();
    std::pair<int, int> next[4];
    int count = 0;
    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto& dd : d) {
      const int ni = i + dd[0], nj = j + dd[1];
      if (ni >= 0 && nj >= 0 && ni < cx && nj < cy && !seen[nj * cx + ni]) next[count++] = {ni, nj};
    }
    if (count == 0) {
      stack.pop_back();
      continue;
    }
    auto [ni, nj] = next[rng() % count];
    seen[nj * cx + ni] = 1;
    if (ni != i) open(std::min(i, ni), j, true); else open(i, std::min(j, nj), false);
    stack.push_back({ni, nj});
  }
  std::bernoulli_distribution extra(loops);
  for (int j = 0; j < cy; ++j)
    for (int i = 0; i < cx; ++i) {
      if (i + 1 < cx && extra(rng)) open(i, j, true);
      if (j + 1 < cy && extra(rng)) open(i, j, false);
    }
  return p;
}

// Black dots with the given density on white.
inline Picture Noise(int width, int height, double density, std::uint32_t seed) {
  Picture p = Solid(width, height, reference::kWhite);
  std::mt19937 rng(seed);
  std::bernoulli_distribution dot(density);
  for (auto& c : p.pixels)
    if (dot(rng)) c = reference::kBlack;
  return p;
}

// A large open area with outlined rectangles and circles, some cut by the picture edge, some
// overlapping, and a few areas already coloured.
inline Picture OpenArea(int width, int height, std::uint32_t seed) {
  Picture p = Solid(width, height, reference::kWhite);
  std::mt19937 rng(seed);
  auto coord = [&](int n) { return static_cast<int>(rng() % (n + 8)) - 4; };
  const int shapes = 3 + rng() % 6;
  for (int s = 0; s < shapes; ++s) {
    const int x0 = coord(width), y0 = coord(height);
    const int r = 2 + rng() % std::max(3, std::min(width, height) / 3);
    if (rng() % 2) {
      for (int i = -r; i <= r; ++i) {
        Set(p, x0 + i, y0 - r, reference::kBlack);
        Set(p, x0 + i, y0 + r, reference::kBlack);
        Set(p, x0 - r, y0 + i, reference::kBlack);
        Set(p, x0 + r, y0 + i, reference::kBlack);
      }
    } else {
      // A 4-connected circle outline, so that it closes its inside.
      int x = r, y = 0, err = 1 - r;
      while (x >= y) {
        const int pts[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (auto& q : pts) {
          Set(p, x0 + q[0], y0 + q[1], reference::kBlack);
          Set(p, x0 + q[0] + (q[0] > 0 ? -1 : 1), y0 + q[1], reference::kBlack);
        }
        ++y;
        if (err < 0) {
          err += 2 * y + 1;
        } else {
          --x;
          err += 2 * (y - x) + 1;
        }
      }
    }
  }
  return p;
}

// Random alpha everywhere: colours are compared without it.
inline void ScrambleAlpha(Picture& p, std::uint32_t seed) {
  std::mt19937 rng(seed);
  for (auto& c : p.pixels) c.a = static_cast<std::uint8_t>(rng());
}

}  // namespace arbook::testpics
