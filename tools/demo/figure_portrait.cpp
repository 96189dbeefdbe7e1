/*
 * Draws a 3D figure from the front, without perspective, into the middle of an existing picture.
 * Triangles are rasterised into a colour and a depth buffer, both kSamples times larger than the
 * picture on each axis, and those samples are then averaged down and blended over the pixels
 * beneath. The share of covered samples gives soft edges.
 */
#include "demo/figure_portrait.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace arbook::demo {

namespace {

constexpr int kSamples = 3;  // per pixel and axis

// Twice the signed area of the triangle a, b, p; the sign tells on which side of the line from a
// to b the point lies.
float Edge(float ax, float ay, float bx, float by, float px, float py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

}  // namespace

Picture DrawFigurePortrait(const GlbFigure& figure, Picture under, double fill) {
  const int w = under.width, h = under.height;
  // A picture whose pixel count does not match its size comes back untouched, as does one for a
  // figure without width or height.
  if (w <= 0 || h <= 0 || under.pixels.size() != static_cast<size_t>(w) * h) return under;
  // The figure's front view bounds.
  float x0 = std::numeric_limits<float>::max(), x1 = -x0, y0 = x0, y1 = -x0;
  for (const auto& p : figure.primitives)
    for (const Vector3& v : p.positions) {
      x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
      y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
  if (x1 <= x0 || y1 <= y0) return under;
  const int sw = w * kSamples, sh = h * kSamples;
  // One scale for both axes keeps the proportions. A figure 1 wide and 2 high on 300 x 300 pixels
  // with fill 0.9 gets min(810, 405) = 405 samples per unit, so it stands 270 pixels high.
  const float scale = static_cast<float>(std::min(sw * fill / (x1 - x0), sh * fill / (y1 - y0)));
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  auto toX = [&](float x) { return sw / 2.0f + (x - cx) * scale; };
  auto toY = [&](float y) { return sh / 2.0f + (y - cy) * scale; };

  // Larger z is nearer the viewer, so depth starts at the lowest float and the first surface
  // always wins.
  std::vector<float> depth(static_cast<size_t>(sw) * sh, -std::numeric_limits<float>::max());
  std::vector<Color32> colour(depth.size(), Color32{0, 0, 0, 0});
  const Vector3 light = Vector3{-0.45f, 0.6f, 0.7f}.normalized();
  for (const auto& p : figure.primitives) {
    const auto& m = figure.materials.at(p.material).rgba;
    for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
      const Vector3 a = p.positions[p.indices[i]], b = p.positions[p.indices[i + 1]], c = p.positions[p.indices[i + 2]];
      if (Vector3::Cross(b - a, c - a).magnitude() <= 0) continue;
      // Without one normal per vertex, the whole triangle uses its face normal.
      const bool smooth = p.normals.size() == p.positions.size();
      const Vector3 flat = Vector3::Cross(b - a, c - a).normalized();
      const Vector3 na = smooth ? p.normals[p.indices[i]] : flat, nb = smooth ? p.normals[p.indices[i + 1]] : flat,
                    nc = smooth ? p.normals[p.indices[i + 2]] : flat;
      const float ax = toX(a.x), ay = toY(a.y), bx = toX(b.x), by = toY(b.y), qx = toX(c.x), qy = toY(c.y);
      const float area = Edge(ax, ay, bx, by, qx, qy);
      // A triangle seen edge-on covers nothing, and its area is the divisor below.
      if (std::fabs(area) < 1e-6f) continue;
      const int minX = std::max(0, static_cast<int>(std::floor(std::min({ax, bx, qx}))));
      const int maxX = std::min(sw - 1, static_cast<int>(std::ceil(std::max({ax, bx, qx}))));
      const int minY = std::max(0, static_cast<int>(std::floor(std::min({ay, by, qy}))));
      const int maxY = std::min(sh - 1, static_cast<int>(std::ceil(std::max({ay, by, qy}))));
      for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
          const float px = x + 0.5f, py = y + 0.5f;
          // Dividing by the signed area makes the weights positive inside for either winding. For
          // corners (0,0), (4,0), (0,4) the area term is 16, and point (1,1) gets 0.5, 0.25 and
          // 0.25.
          const float wa = Edge(bx, by, qx, qy, px, py) / area, wb = Edge(qx, qy, ax, ay, px, py) / area;
          const float wc = 1 - wa - wb;
          if (wa < 0 || wb < 0 || wc < 0) continue;
          const float z = wa * a.z + wb * b.z + wc * c.z;
          const size_t k = static_cast<size_t>(y) * sw + x;
          if (z <= depth[k]) continue;
          depth[k] = z;
          Vector3 n = (na * wa + nb * wb + nc * wc).normalized();
          if (n.z < 0) n = n * -1.0f;  // either winding: the side toward the viewer is lit
          const float lit = 0.5f + 0.55f * std::max(0.0f, Vector3::Dot(n, light));
          colour[k] = Color32{static_cast<std::uint8_t>(std::clamp(m[0] * lit, 0.0f, 1.0f) * 255),
                              static_cast<std::uint8_t>(std::clamp(m[1] * lit, 0.0f, 1.0f) * 255),
                              static_cast<std::uint8_t>(std::clamp(m[2] * lit, 0.0f, 1.0f) * 255), 255};
        }
    }
  }
  // Down to the picture, over what lies under it.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float r = 0, g = 0, b = 0, cover = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const Color32 s = colour[static_cast<size_t>(y * kSamples + sy) * sw + x * kSamples + sx];
          if (s.a == 0) continue;
          r += s.r, g += s.g, b += s.b, cover += 1;
        }
      if (cover == 0) continue;
      Color32& out = under.pixels[static_cast<size_t>(y) * w + x];
      // Three of nine samples at 240 over an opaque 60 give 240 / 3 + 60 * 2 / 3 = 120. Over a
      // fully transparent pixel the colour stays 240 and alpha becomes 85, because mix divides by
      // the resulting alpha.
      const float f = cover / (kSamples * kSamples);
      const float alpha = out.a / 255.0f;
      const float outA = f + alpha * (1 - f);
      auto mix = [&](float figureSum, std::uint8_t base) {
        const float v = (figureSum / cover * f + base * alpha * (1 - f)) / std::max(outA, 1e-6f);
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
      };
      out = Color32{mix(r, out.r), mix(g, out.g), mix(b, out.b), static_cast<std::uint8_t>(std::lround(outA * 255))};
    }
  return under;
}

}  // namespace arbook::demo
