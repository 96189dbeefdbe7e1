/*
 * Turns a small table of body proportions into skinned, animated character models. MakeFigure
 * finds a design by name and Build makes the figure from it: first the joints and materials, then
 * ellipsoids placed in model space and bound rigidly to one joint each, and last the clips,
 * sampled from functions of time into keyframes. The Joint and Paint values double as indices into
 * the figure's joint and material lists, so those lists must keep the enum order. Nothing is
 * cached, so each successful lookup builds the figure anew.
 */
#include "demo/figures.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>

namespace arbook::demo {

namespace {

// These values index the joint list in Build and the turns of a Moment. A parent must come before
// its children, because EncodeGlb refuses any other order.
enum Joint { kRoot, kHips, kBody, kHead, kArmL, kArmR, kLegL, kLegR, kJointCount };
// Each value is both a slot in primitiveOf and a material index, so the order must match the
// materials in Build.
enum Paint { kMain, kAccent, kDark, kWhite, kCheek, kNose, kPaintCount };
// FrogEyes adds no ears: it moves the eyes to the top of the head and puts a bump behind each.
enum class Ears { Pointed, Round, SmallRound, Long, Floppy, FrogEyes };

// Sizes are in model units. legLength is also the height of the hips, so changing it moves
// everything above.
struct Design {
  const char* name;
  std::array<float, 3> main, accent;
  Vector3 body;  // radii
  float head;    // radius
  float legLength, legRadius, armLength, armRadius;
  Ears ears;
  // Wings replace the arm and hand shapes, and a trunk moves the nose to its tip. Rows fill these
  // flags by position, so their order matters.
  bool tail = false, trunk = false, wings = false;
};

const Design kDesigns[] = {
    {"Vesper", {0.56f, 0.38f, 0.82f}, {0.82f, 0.72f, 0.95f}, {0.17f, 0.18f, 0.15f}, 0.2f, 0.14f, 0.05f, 0.22f, 0.045f,
     Ears::Pointed, false, false, true},
    {"Tobbin", {0.96f, 0.56f, 0.18f}, {1.0f, 0.92f, 0.78f}, {0.19f, 0.19f, 0.17f}, 0.21f, 0.1f, 0.055f, 0.18f, 0.05f,
     Ears::Round, true},
    {"Moss", {0.38f, 0.74f, 0.36f}, {0.85f, 0.92f, 0.45f}, {0.23f, 0.17f, 0.2f}, 0.2f, 0.1f, 0.065f, 0.16f, 0.05f,
     Ears::FrogEyes},
    {"Rusk", {0.62f, 0.40f, 0.24f}, {0.90f, 0.76f, 0.58f}, {0.2f, 0.27f, 0.18f}, 0.19f, 0.16f, 0.065f, 0.24f, 0.06f,
     Ears::SmallRound},
    {"Dumdum", {0.50f, 0.64f, 0.88f}, {0.80f, 0.87f, 0.98f}, {0.27f, 0.21f, 0.25f}, 0.22f, 0.1f, 0.08f, 0.17f, 0.07f,
     Ears::Floppy, false, true},
    {"Pella", {0.98f, 0.62f, 0.78f}, {1.0f, 0.95f, 0.97f}, {0.15f, 0.16f, 0.14f}, 0.18f, 0.1f, 0.045f, 0.15f, 0.04f,
     Ears::Long},
};

struct Mesher {
  GlbFigure& f;
  // Holds indices, not pointers, because adding a primitive may move the others in memory.
  std::array<int, kPaintCount> primitiveOf{};

  // -1 marks a paint without a primitive; the default of 0 would be a valid index.
  explicit Mesher(GlbFigure& figure) : f(figure) { primitiveOf.fill(-1); }

  // An ellipsoid of radii r around c, turned by q, every vertex bound to joint j. Parts
  // larger than about 0.05 get `segments` around and `rings` from pole to pole; smaller
  // ones (eyes, their shine, noses, cheeks) get fewer, so that each of their edges still
  // spans only a pixel or two of outline on a close view while the figure needs fewer
  // triangles.
  void Ellipsoid(Vector3 c, Vector3 r, Quaternion q, int joint, int paint, int segments = 16, int rings = 10) {
    const float size = std::max({r.x, r.y, r.z});
    // A radius of 0.032 with limits 12 and 8 gives 9.6, so 10 segments and 7 rings; a radius of
    // 0.01 gives 3, raised to 6 segments and 4 rings. The clamp needs `segments` to be at least 6.
    const int fewer = std::clamp(static_cast<int>(std::lround(size * 300)), 6, segments);
    if (fewer < segments) {
      rings = std::max(4, static_cast<int>(std::lround(fewer * static_cast<float>(rings) / segments)));
      segments = fewer;
    }
    // Parts of one paint share a primitive, created on first use.
    if (primitiveOf[paint] < 0) {
      primitiveOf[paint] = static_cast<int>(f.primitives.size());
      f.primitives.push_back({});
      f.primitives.back().material = paint;
    }
    auto& p = f.primitives[primitiveOf[paint]];
    // Indices are 16 bits wide and count from the start of the shared primitive, so each part is
    // offset by the vertices already there. A full 16 by 10 part adds 17 * 11 = 187.
    const auto base = static_cast<std::uint16_t>(p.positions.size());
    for (int i = 0; i <= rings; ++i) {
      const float v = kPi * i / rings;
      // The last column repeats the first one's positions, so the index arithmetic below never has
      // to wrap around.
      for (int k = 0; k <= segments; ++k) {
        const float u = 2 * kPi * k / segments;
        const Vector3 unit{std::sin(v) * std::cos(u), std::cos(v), std::sin(v) * std::sin(u)};
        const Vector3 local = Vector3::Scale(unit, r);
        // A normal on an ellipsoid is the unit direction divided by the radii, not multiplied;
        // otherwise flat parts such as ears would be shaded wrongly. No radius may be zero.
        const Vector3 normal{unit.x / r.x, unit.y / r.y, unit.z / r.z};
        p.positions.push_back(c + q * local);
        p.normals.push_back((q * normal).normalized());
        p.joints.push_back({static_cast<std::uint8_t>(joint), 0, 0, 0});
        p.weights.push_back({1, 0, 0, 0});
      }
    }
    const int row = segments + 1;
    for (int i = 0; i < rings; ++i)
      for (int k = 0; k < segments; ++k) {
        // a lies on ring i and b straight below it on the next ring. With base 0 and 16 segments,
        // i = 1 and k = 2 give a = 19 and b = 36, so the triangles are 19, 20, 36 and 20, 37, 36.
        const auto a = static_cast<std::uint16_t>(base + i * row + k), b = static_cast<std::uint16_t>(a + row);
        // Counter-clockwise seen from outside, as glTF wants front faces.
        if (i != 0) p.indices.insert(p.indices.end(), {a, static_cast<std::uint16_t>(a + 1), b});
        // At each pole a whole row falls on one point, so the triangle with its edge there would
        // have no area and is left out.
        if (i != rings - 1)
          p.indices.insert(p.indices.end(), {static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(b + 1), b});
      }
  }
  void Sphere(Vector3 c, float r, int joint, int paint) { Ellipsoid(c, {r, r, r}, {}, joint, paint, 12, 8); }
};

// Joint rotations (Euler degrees) and a hips offset: one moment of a clip.
struct Moment {
  // Added to the rest position of the hips, not used in place of it.
  Vector3 hips;
  // Zero means the rest pose. Build reads these from kBody on, so a turn given to kRoot or kHips
  // has no effect.
  std::array<Vector3, kJointCount> turn{};
};

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A bump from 0 up to 1 and back over [a, b].
float Bump(float t, float a, float b) {
  if (t <= a || t >= b) return 0;
  return std::sin(kPi * (t - a) / (b - a));
}

// `at` takes seconds from 0 to length.
struct ClipDesign {
  const char* name;
  float length;
  std::function<Moment(float)> at;
};

// Each clip returns to its first pose at its full length, so it can loop without a jump. The
// functions capture tau by value because they outlive this call.
std::vector<ClipDesign> Clips() {
  const float tau = 2 * kPi;
  return {
      {"idle", 2.0f,
       [=](float t) {
         const float s = std::sin(tau * t / 2.0f);
         Moment m;
         m.hips = {0, 0.012f * s, 0};
         m.turn[kBody] = {1.5f * s, 0, 0};
         m.turn[kHead] = {0, 0, 4 * s};
         m.turn[kArmL] = {0, 0, 4 * s};
         m.turn[kArmR] = {0, 0, -4 * s};
         return m;
       }},
      // 1.2 s: two steps at 100 beats a minute, so poses a second apart differ.
      {"dance", 1.2f,
       [=](float t) {
         const float s = std::sin(tau * t / 1.2f);
         Moment m;
         // The bounce runs at twice the rate of the sway: it peaks at 0.3 s and 0.9 s, once for
         // each step.
         m.hips = {0.04f * s, 0.035f * (1 - std::cos(2 * tau * t / 1.2f)) / 2, 0};
         m.turn[kBody] = {0, 10 * s, 12 * s};
         // The head hangs on the body, so this takes back part of the body's 12 degree tilt.
         m.turn[kHead] = {0, 0, -8 * s};
         // Both arms add the same signed swing, so they sway to one side together: at s = 1 they
         // stand at 140 and -80 degrees.
         m.turn[kArmL] = {0, 0, 110 + 30 * s};
         m.turn[kArmR] = {0, 0, -110 + 30 * s};
         m.turn[kLegL] = {0, 0, 6 * s};
         m.turn[kLegR] = {0, 0, 6 * s};
         return m;
       }},
      {"wave", 1.6f,
       [=](float t) {
         // Rises over the first 0.3 s, holds, and falls from 1.3 s to 1.6 s.
         const float up = Smooth(t / 0.3f) * (1 - Smooth((t - 1.3f) / 0.3f));
         // Three whole swings fit in the second while the arm is up, so the wag starts and ends at
         // zero.
         const float wag = t > 0.3f && t < 1.3f ? std::sin(tau * 3 * (t - 0.3f)) : 0;
         Moment m;
         m.turn[kArmR] = {0, 0, -150 * up + 20 * wag};
         m.turn[kHead] = {0, 0, -6 * up};
         m.turn[kBody] = {0, 0, -4 * up};
         return m;
       }},
      {"jump", 1.0f,
       [=](float t) {
         // One dip before take-off and a smaller one on landing. Both overlap the flight a little,
         // so the hips do not stop in between.
         const float crouch = Bump(t, 0, 0.25f) * 0.06f + Bump(t, 0.7f, 0.95f) * 0.04f;
         const float air = Bump(t, 0.2f, 0.75f);
         Moment m;
         m.hips = {0, 0.28f * air - crouch, 0};
         m.turn[kArmL] = {0, 0, 140 * air};
         m.turn[kArmR] = {0, 0, -140 * air};
         m.turn[kLegL] = {-20 * air, 0, 0};
         m.turn[kLegR] = {-20 * air, 0, 0};
         m.turn[kHead] = {-8 * air, 0, 0};
         return m;
       }},
      {"walk", 0.8f,
       [=](float t) {
         const float s = std::sin(tau * t / 0.8f);
         Moment m;
         m.hips = {0, 0.02f * (1 - std::cos(2 * tau * t / 0.8f)) / 2, 0};
         m.turn[kLegL] = {28 * s, 0, 0};
         m.turn[kLegR] = {-28 * s, 0, 0};
         // Each arm swings against the leg on its own side.
         m.turn[kArmL] = {-22 * s, 0, 0};
         m.turn[kArmR] = {22 * s, 0, 0};
         m.turn[kBody] = {0, 0, 3 * s};
         m.turn[kHead] = {0, 0, -2 * s};
         return m;
       }},
  };
}

// Shapes are placed in model space in the rest pose, while joints are stored relative to their
// parents. Both come from the same anchor points, so move an anchor rather than one of its uses.
GlbFigure Build(const Design& d) {
  GlbFigure f;
  f.name = d.name;
  const float hipY = d.legLength;
  // The neighbouring parts overlap on purpose: the body reaches a tenth of its radius below the
  // hips, and the neck lies inside the top of the body.
  const Vector3 bodyC{0, hipY + d.body.y * 0.9f, 0};
  const Vector3 neck{0, hipY + d.body.y * 1.7f, 0};
  const Vector3 headC = neck + Vector3{0, d.head * 0.85f, 0};
  const Vector3 shoulderL{d.body.x * 0.85f, hipY + d.body.y * 1.3f, 0};
  const Vector3 hipL{d.body.x * 0.45f, hipY, 0};
  auto mirror = [](Vector3 v) { return Vector3{-v.x, v.y, v.z}; };

  // Each translation is the joint's model position minus its parent's. For Vesper the body joint
  // is at 0.14 + 0.036 = 0.176 and the neck at 0.446, so the head gets 0.27.
  f.joints = {{"Root", -1, {}},
              {"Hips", kRoot, {0, hipY, 0}},
              {"Body", kHips, {0, d.body.y * 0.2f, 0}},
              {"Head", kBody, neck - Vector3{0, hipY + d.body.y * 0.2f, 0}},
              {"ArmL", kBody, shoulderL - Vector3{0, hipY + d.body.y * 0.2f, 0}},
              {"ArmR", kBody, mirror(shoulderL) - Vector3{0, hipY + d.body.y * 0.2f, 0}},
              {"LegL", kHips, hipL - Vector3{0, hipY, 0}},
              {"LegR", kHips, mirror(hipL) - Vector3{0, hipY, 0}}};
  auto rgba = [](std::array<float, 3> c) { return std::array<float, 4>{c[0], c[1], c[2], 1}; };
  f.materials = {{"fur", rgba(d.main)},         {"belly", rgba(d.accent)},
                 {"eyes", {0.12f, 0.1f, 0.14f, 1}}, {"shine", {1, 1, 1, 1}},
                 {"cheeks", {1.0f, 0.55f, 0.6f, 1}}, {"nose", {0.3f, 0.18f, 0.2f, 1}}};

  Mesher m(f);
  const float h = d.head;
  m.Ellipsoid(bodyC, d.body, {}, kBody, kMain);
  // The patch reaches 0.62 + 0.45 = 1.07 body depths forward, just enough to show through the
  // front.
  m.Ellipsoid(bodyC + Vector3{0, -d.body.y * 0.1f, d.body.z * 0.62f},
              {d.body.x * 0.7f, d.body.y * 0.72f, d.body.z * 0.45f}, {}, kBody, kAccent);
  m.Ellipsoid(headC, {h * 1.05f, h, h * 0.95f}, {}, kHead, kMain);
  // Face.
  const bool frog = d.ears == Ears::FrogEyes;
  for (float side : {1.0f, -1.0f}) {
    const Vector3 eye = frog ? headC + Vector3{side * h * 0.45f, h * 0.85f, h * 0.45f}
                             : headC + Vector3{side * h * 0.38f, h * 0.12f, h * 0.86f};
    if (frog) m.Sphere(eye - Vector3{0, 0, h * 0.1f}, h * 0.3f, kHead, kMain);
    m.Sphere(eye + Vector3{0, 0, frog ? h * 0.12f : 0}, h * 0.16f, kHead, kDark);
    m.Sphere(eye + Vector3{side * h * 0.04f, h * 0.06f, h * (frog ? 0.26f : 0.13f)}, h * 0.05f, kHead, kWhite);
    m.Ellipsoid(headC + Vector3{side * h * 0.6f, -h * 0.25f, h * 0.72f}, {h * 0.14f, h * 0.09f, h * 0.06f}, {}, kHead,
                kCheek);
  }
  if (d.trunk) {
    m.Ellipsoid(headC + Vector3{0, -h * 0.3f, h * 1.05f}, {h * 0.2f, h * 0.2f, h * 0.42f},
                Quaternion::Euler(25, 0, 0), kHead, kMain);
    // Sits at the tip of the tilted trunk: 0.3 + 0.42 * sin 25 = 0.48 down and 1.05 + 0.42 * cos
    // 25 = 1.43 forward, in head radii.
    m.Sphere(headC + Vector3{0, -h * 0.48f, h * 1.4f}, h * 0.12f, kHead, kNose);
  } else {
    m.Sphere(headC + Vector3{0, -h * 0.08f, h * 0.95f}, h * 0.09f, kHead, kNose);
  }
  // Ears.
  for (float side : {1.0f, -1.0f}) {
    switch (d.ears) {
      case Ears::Pointed:
        m.Ellipsoid(headC + Vector3{side * h * 0.55f, h * 0.85f, 0}, {h * 0.22f, h * 0.5f, h * 0.1f},
                    Quaternion::Euler(0, 0, -side * 20), kHead, kMain);
        break;
      case Ears::Round:
        m.Ellipsoid(headC + Vector3{side * h * 0.7f, h * 0.75f, 0}, {h * 0.36f, h * 0.36f, h * 0.12f}, {}, kHead, kMain);
        // The inner ear is thinner but set forward, so its front at 0.14 h clears the outer ear's
        // 0.12 h.
        m.Ellipsoid(headC + Vector3{side * h * 0.7f, h * 0.75f, h * 0.06f}, {h * 0.22f, h * 0.22f, h * 0.08f}, {}, kHead,
                    kAccent);
        break;
      case Ears::SmallRound:
        m.Ellipsoid(headC + Vector3{side * h * 0.68f, h * 0.72f, 0}, {h * 0.25f, h * 0.25f, h * 0.12f}, {}, kHead, kMain);
        break;
      case Ears::Long:
        m.Ellipsoid(headC + Vector3{side * h * 0.35f, h * 1.55f, 0}, {h * 0.2f, h * 0.8f, h * 0.1f},
                    Quaternion::Euler(0, 0, -side * 8), kHead, kMain);
        m.Ellipsoid(headC + Vector3{side * h * 0.35f, h * 1.55f, h * 0.06f}, {h * 0.11f, h * 0.62f, h * 0.06f},
                    Quaternion::Euler(0, 0, -side * 8), kHead, kCheek);
        break;
      case Ears::Floppy:
        m.Ellipsoid(headC + Vector3{side * h * 1.0f, 0, -h * 0.1f}, {h * 0.55f, h * 0.62f, h * 0.08f},
                    Quaternion::Euler(0, side * 25, 0), kHead, kMain);
        break;
      case Ears::FrogEyes:
        break;
    }
  }
  // Limbs hang a little outward from the shoulders and hips.
  for (int side = 0; side < 2; ++side) {
    const float s = side == 0 ? 1.0f : -1.0f;
    const int arm = side == 0 ? kArmL : kArmR, leg = side == 0 ? kLegL : kLegR;
    const Vector3 shoulder = side == 0 ? shoulderL : mirror(shoulderL);
    // This tilt is built into the mesh, so clip angles add to it: 110 degrees in the dance puts
    // the arm 135 degrees from straight down.
    const Quaternion hang = Quaternion::Euler(0, 0, s * 25);
    const Vector3 down = hang * Vector3{0, -1, 0};
    if (d.wings) {
      m.Ellipsoid(shoulder + down * (d.armLength * 0.5f), {d.armRadius * 2.6f, d.armLength * 0.55f, d.armRadius * 0.6f},
                  hang, arm, kMain);
    } else {
      m.Ellipsoid(shoulder + down * (d.armLength * 0.5f), {d.armRadius, d.armLength * 0.5f + d.armRadius * 0.3f, d.armRadius},
                  hang, arm, kMain);
      m.Sphere(shoulder + down * d.armLength, d.armRadius * 1.15f, arm, kAccent);
    }
    const Vector3 hip = side == 0 ? hipL : mirror(hipL);
    const float legHalf = d.legLength * 0.5f + d.legRadius * 0.2f;
    m.Ellipsoid({hip.x, legHalf + d.legRadius * 0.1f, 0}, {d.legRadius, legHalf, d.legRadius}, {}, leg, kMain);
    // The centre height equals the vertical radius, which puts the sole exactly at y = 0.
    m.Ellipsoid({hip.x, d.legRadius * 0.55f, d.legRadius * 0.5f}, {d.legRadius * 1.15f, d.legRadius * 0.55f, d.legRadius * 1.5f},
                {}, leg, kAccent);
  }
  if (d.tail) {
    // Bound to the hips, so the tail ignores the turns of the body. The accent ball below is
    // placed at the raised end: 0.16 * cos 40 = 0.12 up and 0.16 * sin 40 = 0.10 back.
    m.Ellipsoid(bodyC + Vector3{0, -d.body.y * 0.3f, -d.body.z * 1.05f}, {0.07f, 0.16f, 0.07f}, Quaternion::Euler(-40, 0, 0),
                kHips, kMain);
    m.Sphere(bodyC + Vector3{0, -d.body.y * 0.3f + 0.12f, -d.body.z * 1.05f - 0.1f}, 0.06f, kHips, kAccent);
  }

  for (const ClipDesign& c : Clips()) {
    // 25 keys make 24 equal steps with both ends included. The wave's steps are 1.6 / 24 = 0.067
    // s, five to each wag; far fewer keys would lose it.
    constexpr int kKeys = 25;
    GlbFigure::Clip clip;
    clip.name = c.name;
    GlbFigure::Channel hips{kHips, false, {}, {}};
    std::array<GlbFigure::Channel, kJointCount> turns;
    for (int j = 0; j < kJointCount; ++j) turns[j] = {j, true, {}, {}};
    for (int k = 0; k < kKeys; ++k) {
      const float t = c.length * k / (kKeys - 1);
      const Moment mo = c.at(t);
      // An animated translation replaces the joint's own in glTF, so the rest position has to be
      // included.
      const Vector3 hp = f.joints[kHips].translation + mo.hips;
      hips.times.push_back(t);
      hips.values.push_back({hp.x, hp.y, hp.z, 0});
      for (int j = kBody; j < kJointCount; ++j) {
        const Quaternion q = Quaternion::Euler(mo.turn[j]);
        turns[j].times.push_back(t);
        turns[j].values.push_back({q.x, q.y, q.z, q.w});
      }
    }
    clip.channels.push_back(std::move(hips));
    // Joints that a clip leaves at rest get keys too, so every clip sets the whole pose below the
    // root.
    for (int j = kBody; j < kJointCount; ++j) clip.channels.push_back(std::move(turns[j]));
    f.clips.push_back(std::move(clip));
  }
  return f;
}

}  // namespace

// These must match the names in kDesigns apart from case. The list is built once and the reference
// stays valid.
const std::vector<std::string>& FigureNames() {
  static const std::vector<std::string> names = {"vesper", "tobbin", "moss", "rusk", "dumdum", "pella"};
  return names;
}

GlbFigure MakeFigure(const std::string& name) {
  std::string lower = name;
  // The unsigned char parameter matters, since std::tolower is undefined for negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const Design& d : kDesigns) {
    std::string n = d.name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    if (n == lower) return Build(d);
  }
  return {};
}

}  // namespace arbook::demo
