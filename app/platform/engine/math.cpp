#include "platform/engine/math.h"

namespace arbook {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  float len = axis.magnitude();
  if (len == 0) return {};
  axis = axis / len;
  float h = degrees * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler(): q = Ry * Rx * Rz.
  const float rad = 1.0f / kDegToRad;
  float sinX = 2 * (w * x - y * z);
  sinX = sinX > 1 ? 1 : (sinX < -1 ? -1 : sinX);
  float ex = std::asin(sinX);
  float ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
  float ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
  auto wrap = [](float d) { return d < 0 ? d + 360.0f : d; };
  return {wrap(ex * rad), wrap(ey * rad), wrap(ez * rad)};
}

Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(Quaternion q, Vector3 v) {
  Vector3 u{q.x, q.y, q.z};
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  Matrix4x4 out;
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
  Vector3 it = out.MultiplyVector(t);
  out.m[12] = -it.x;
  out.m[13] = -it.y;
  out.m[14] = -it.z;
  return out;
}

}  // namespace arbook
