/*
 * Rotation and matrix arithmetic on plain values, with no shared state. Unit quaternions are built
 * from an axis and angle, from Euler angles or from a basis, then combined, blended and applied to
 * vectors. TRS turns a placement into a column-major matrix and Decompose takes one apart again
 * through FromBasis. Both products apply the right operand first, so a parent's transform stands
 * on the left of its child's. Degenerate input, such as a zero quaternion or a singular matrix,
 * yields the identity instead of NaN.
 */
#include "platform/engine/math.h"

#include <algorithm>

namespace arbook {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  float len = axis.magnitude();
  if (len == 0) return {};
  axis = axis / len;
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

// The columns must be orthonormal with determinant +1, since a mirrored basis has no quaternion.
// Each branch makes s four times the component it solves first, then divides the off-diagonal sums
// and differences by it. For a half turn about x the diagonal is 1, -1, -1 and the trace is -1, so
// the second branch gets s = 4 and x = 1, w = 0; the trace branch would have divided by zero.
Quaternion Quaternion::FromBasis(Vector3 c0, Vector3 c1, Vector3 c2) {
  // The standard trace method, choosing the largest diagonal term for precision.
  const float m00 = c0.x, m11 = c1.y, m22 = c2.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(c1.z - c2.y) / s, (c2.x - c0.z) / s, (c0.y - c1.x) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (c1.x + c0.y) / s, (c2.x + c0.z) / s, (c1.z - c2.y) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(c1.x + c0.y) / s, 0.25f * s, (c2.y + c1.z) / s, (c2.x - c0.z) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(c2.x + c0.z) / s, (c2.y + c1.z) / s, 0.25f * s, (c0.y - c1.x) / s};
  }
  return q.Normalized();
}

// Expects a unit quaternion, as it does not normalise. Since asin spans only -90..90, the result
// can differ from the angles given to Euler() yet mean the same turn: Euler(120, 0, 0) reads back
// as (60, 180, 180).
Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler(): q = Ry * Rx * Rz.
  float sinX = 2 * (w * x - y * z);
  // Rounding can push the sine just past 1, where asin returns NaN.
  sinX = sinX > 1 ? 1 : (sinX < -1 ? -1 : sinX);
  float ex = std::asin(sinX);
  float ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
  float ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
  auto wrap = [](float d) { return d < 0 ? d + 360.0f : d; };
  return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  Quaternion q = Normalized();
  // Taking the copy with w >= 0 keeps the angle within 180. A 270 degree turn about y has w =
  // -0.707; negated, it reads as 90 degrees about -y.
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  float s = std::sqrt(std::max(0.0f, 1 - q.w * q.w));
  degrees = 2 * std::acos(std::clamp(q.w, -1.0f, 1.0f)) * kRad2Deg;
  // s is the sine of the half angle. Near zero the vector part holds no usable direction, so a
  // fixed axis stands in.
  axis = s < 1e-6f ? Vector3{1, 0, 0} : Vector3{q.x / s, q.y / s, q.z / s};
}

Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Expands q * v * inverse(q) into two cross products. This holds only for a unit q; another length
// would distort the result.
Vector3 operator*(Quaternion q, Vector3 v) {
  Vector3 u{q.x, q.y, q.z};
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}

Quaternion Quaternion::Normalized() const {
  float n = std::sqrt(Dot(*this, *this));
  if (n < 1e-8f) return {};
  return {x / n, y / n, z / n, w / n};
}

// Conjugate over the squared length, so it also inverts quaternions that are not of unit length.
Quaternion Quaternion::Inverse() const {
  float n = Dot(*this, *this);
  if (n < 1e-12f) return {};
  return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation; take the one on a's side so the blend goes the short way.
  float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
  Quaternion r{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
               a.w + (sign * b.w - a.w) * t};
  return r.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Clamp01(t);
  float d = Dot(a, b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Below about 1.8 degrees between the two quaternions sin(theta) is so small that the divisions
  // lose precision, and the straight blend is practically the same there.
  if (d > 0.9995f) return Lerp(a, b, t);
  float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
  float sa = std::sin((1 - t) * theta) / std::sin(theta), sb = std::sin(t * theta) / std::sin(theta);
  return Quaternion{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb}
      .Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The absolute value makes q and -q count as the same rotation, which caps the result at 180.
  float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
  return 2 * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  Matrix4x4 out;
  // The columns are the scaled axes after rotation, so a point is scaled first, then rotated, then
  // moved by t.
  Vector3 cx = r * Vector3{s.x, 0, 0}, cy = r * Vector3{0, s.y, 0}, cz = r * Vector3{0, 0, s.z};
  float v[16] = {cx.x, cx.y, cx.z, 0, cy.x, cy.y, cy.z, 0, cz.x, cz.y, cz.z, 0, t.x, t.y, t.z, 1};
  for (int i = 0; i < 16; ++i) out.m[i] = v[i];
  return out;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 out;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = 0;
      // Row r of a times column c of b. The result goes to a separate matrix, so an operand may be
      // assigned from its own product.
      for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + r] * b.m[c * 4 + k];
      out.m[c * 4 + r] = sum;
    }
  return out;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Vector4 Matrix4x4::Multiply(Vector4 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
          m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Vector3 Matrix4x4::MultiplyPointProjective(Vector3 p) const {
  Vector4 r = Multiply({p.x, p.y, p.z, 1});
  if (r.w == 0) return {r.x, r.y, r.z};
  return {r.x / r.w, r.y / r.w, r.z / r.w};
}

// Reads only the upper three rows and takes the bottom one as 0, 0, 0, 1. A matrix with a
// projective row needs Inverse().
Matrix4x4 Matrix4x4::InverseAffine() const {
  // Invert the 3x3 part, then the translation.
  const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
  float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  Matrix4x4 out;
  if (std::fabs(det) < 1e-12f) return out;
  float inv = 1.0f / det;
  out.m[0] = (e * i - f * h) * inv;
  out.m[4] = (c * h - b * i) * inv;
  out.m[8] = (b * f - c * e) * inv;
  out.m[1] = (f * g - d * i) * inv;
  out.m[5] = (a * i - c * g) * inv;
  out.m[9] = (c * d - a * f) * inv;
  out.m[2] = (d * h - e * g) * inv;
  out.m[6] = (b * g - a * h) * inv;
  out.m[10] = (a * e - b * d) * inv;
  Vector3 t{m[12], m[13], m[14]};
  // MultiplyVector reads only the 3x3 part, which must be filled by now. The inverse offset is the
  // original one taken back through that part and negated: scale 2 with offset 6 gives scale 0.5
  // and offset -3.
  Vector3 it = out.MultiplyVector(t);
  out.m[12] = -it.x;
  out.m[13] = -it.y;
  out.m[14] = -it.z;
  return out;
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Gauss-Jordan elimination with partial pivoting on a row-major copy.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = at(r, c);
      a[r][c + 4] = r == c ? 1 : 0;
    }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    // Taking the largest entry left in the column avoids dividing by a zero or tiny diagonal,
    // which even an invertible matrix can have.
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (std::fabs(a[pivot][col]) < 1e-12) return {};
    if (pivot != col)
      for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
    double inv = 1.0 / a[col][col];
    for (int c = 0; c < 8; ++c) a[col][c] *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      // Kept in a local because the loop below overwrites a[r][col] while the factor is still
      // needed.
      double f = a[r][col];
      if (f == 0) continue;
      for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
    }
  }
  // The left half is now the identity and the right half holds the inverse.
  Matrix4x4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.at(r, c) = static_cast<float>(a[r][c + 4]);
  return out;
}

void Matrix4x4::Decompose(Vector3& translation, Quaternion& rotation, Vector3& scale) const {
  translation = {m[12], m[13], m[14]};
  Vector3 c0{m[0], m[1], m[2]}, c1{m[4], m[5], m[6]}, c2{m[8], m[9], m[10]};
  scale = {c0.magnitude(), c1.magnitude(), c2.magnitude()};
  // A negative determinant means a mirror, which no rotation can express, so it moves into the x
  // scale. Which axis was mirrored is not recoverable: scale (2, -3, 4) comes out as (-2, 3, 4)
  // with a half turn about z, which is the same matrix.
  if (Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0) {
    scale.x = -scale.x;
    c0 = -c0;
  }
  // Gram-Schmidt: the nearest orthonormal basis to the (possibly sheared) columns.
  Vector3 x = c0.normalized();
  Vector3 y = (c1 - x * Vector3::Dot(x, c1)).normalized();
  Vector3 z = Vector3::Cross(x, y);
  // A zero x or y column, or two parallel ones, leaves no basis to read a rotation from.
  // Translation and scale are already set and stay valid.
  if (x == Vector3{} || y == Vector3{}) {
    rotation = {};
    return;
  }
  rotation = Quaternion::FromBasis(x, y, z);
}

}  // namespace arbook
