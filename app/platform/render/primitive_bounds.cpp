#include "platform/render/primitive_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace arbook {

namespace {

void Grow(PrimitiveBounds::Box& box, Vector3 p) {
  if (box.empty) {
    box.lo = box.hi = p;
    box.empty = false;
    return;
  }
  box.lo = {std::min(box.lo.x, p.x), std::min(box.lo.y, p.y), std::min(box.lo.z, p.z)};
  box.hi = {std::max(box.hi.x, p.x), std::max(box.hi.y, p.y), std::max(box.hi.z, p.z)};
}

// Corners of the box in clip space through m; false when one is not in front of the camera.
struct Extent {
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0, nearest = x0;
};

bool AddBox(const PrimitiveBounds::Box& box, const Matrix4x4& m, Extent& e) {
  if (box.empty) return true;
  for (int k = 0; k < 8; ++k) {
    const Vector4 c = m.Multiply({k & 1 ? box.hi.x : box.lo.x, k & 2 ? box.hi.y : box.lo.y,
                                  k & 4 ? box.hi.z : box.lo.z, 1});
    // Corners at or behind the camera's plane have no place on the screen.
    if (!(c.w > 1e-4f)) return false;
    const float x = c.x / c.w, y = c.y / c.w;
    e.x0 = std::min(e.x0, x);
    e.x1 = std::max(e.x1, x);
    e.y0 = std::min(e.y0, y);
    e.y1 = std::max(e.y1, y);
    e.nearest = std::min(e.nearest, c.w);
  }
  return true;
}

}  // namespace

void PixelRect::Add(const PixelRect& other) {
  if (other.empty()) return;
  if (empty()) {
    *this = other;
    return;
  }
  x0 = std::min(x0, other.x0);
  y0 = std::min(y0, other.y0);
  x1 = std::max(x1, other.x1);
  y1 = std::max(y1, other.y1);
}

PrimitiveBounds PrimitiveBounds::Of(const MeshPrimitive& p, int maxSlots) {
  PrimitiveBounds b;
  for (size_t v = 0; v < p.positions.size(); ++v) {
    const Vector3 pos = p.positions[v];
    Grow(b.whole, pos);
    // Drawn with a skin, a vertex without joints follows the first joint alone.
    if (v >= p.joints.size() || v >= p.weights.size()) {
      if (b.slots.empty()) b.slots.resize(1);
      Grow(b.slots[0], pos);
      continue;
    }
    float sum = 0;
    for (int k = 0; k < 4; ++k) {
      const float w = p.weights[v][k];
      if (w < 0 || !std::isfinite(w)) b.unbounded = true;
      if (w == 0) continue;
      sum += w;
      const int slot = std::min<int>(p.joints[v][k], maxSlots - 1);
      if (static_cast<size_t>(slot) >= b.slots.size()) b.slots.resize(slot + 1);
      Grow(b.slots[slot], pos);
    }
    if (std::fabs(sum - 1) > 1e-3f) b.unbounded = true;
  }
  return b;
}

PixelRect ProjectBounds(const PrimitiveBounds& b, const Matrix4x4& viewProj, const Matrix4x4& model,
                        std::span<const Matrix4x4> joints, int width, int height, float* nearest) {
  const PixelRect all{0, 0, width, height};
  if (nearest) *nearest = 0;
  Extent e;
  if (joints.empty()) {
    if (!AddBox(b.whole, viewProj * model, e)) return all;
  } else {
    if (b.unbounded || b.slots.size() > joints.size()) return all;
    for (size_t s = 0; s < b.slots.size(); ++s)
      if (!AddBox(b.slots[s], viewProj * joints[s], e)) return all;
  }
  if (e.x1 < e.x0 || e.y1 < e.y0) return {};
  if (nearest) *nearest = e.nearest;
  // From normalised device coordinates to pixels, two pixels wider on each side; a rectangle
  // wholly off the frame stays empty.
  auto px = [](float ndc, int size) { return (ndc * 0.5f + 0.5f) * size; };
  const float fx0 = px(e.x0, width) - 2, fx1 = px(e.x1, width) + 2;
  const float fy0 = px(e.y0, height) - 2, fy1 = px(e.y1, height) + 2;
  if (fx1 <= 0 || fy1 <= 0 || fx0 >= width || fy0 >= height) return {};
  PixelRect r;
  r.x0 = static_cast<int>(std::floor(std::max(fx0, 0.0f)));
  r.y0 = static_cast<int>(std::floor(std::max(fy0, 0.0f)));
  r.x1 = static_cast<int>(std::ceil(std::min(fx1, static_cast<float>(width))));
  r.y1 = static_cast<int>(std::ceil(std::min(fy1, static_cast<float>(height))));
  return r;
}

}  // namespace arbook
