#pragma once
// Small vector math for transforms and the 3D scene: Vector2, Vector3, Vector4, Quaternion and
// a column-major Matrix4x4. The 3D space is left-handed like a scene editor's: x right, y up,
// z forward (away from the viewer). Angles are in degrees at every interface.
#include <cmath>

namespace arbook {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

struct Vector2 {
  float x = 0, y = 0;
  friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
  friend Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  friend bool operator==(const Vector2&, const Vector2&) = default;
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  float magnitude() const { return std::sqrt(x * x + y * y); }
  // Length 1, or zero for a (nearly) zero vector.
  Vector2 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
  }
  // Angle in degrees from `from` to `to`, -180..180, positive counter-clockwise.
  static float SignedAngle(Vector2 from, Vector2 to) {
    return std::atan2(from.x * to.y - from.y * to.x, Dot(from, to)) * kRad2Deg;
  }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vector3 operator*(float s, Vector3 a) { return a * s; }
  friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  Vector3& operator+=(Vector3 b) { return *this = *this + b; }
  friend bool operator==(const Vector3&, const Vector3&) = default;
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // t is clamped to 0..1.
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Clamp01(t); }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // Length 1, or zero for a (nearly) zero vector.
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
  }
  static Vector3 zero() { return {}; }
  static Vector3 one() { return {1, 1, 1}; }
  static Vector3 up() { return {0, 1, 0}; }
  static Vector3 right() { return {1, 0, 0}; }
  static Vector3 forward() { return {0, 0, 1}; }
};

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(const Vector4&, const Vector4&) = default;
};

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  friend bool operator==(const Quaternion&, const Quaternion&) = default;

  static Quaternion identity() { return {}; }
  // A turn of `degrees` about `axis` (any length; zero gives no rotation). A positive turn about
  // y takes forward (z) toward right (x), clockwise seen from above.
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Rotation by z, then x, then y degrees (the usual yaw-pitch-roll order of scene editors).
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
  // The rotation of an orthonormal basis (the columns x, y, z of a rotation matrix).
  static Quaternion FromBasis(Vector3 xAxis, Vector3 yAxis, Vector3 zAxis);
  // Euler angles of this rotation, each in 0..360.
  Vector3 eulerAngles() const;
  // The angle in degrees (0..180) and unit axis of this rotation; axis x for no rotation.
  void ToAngleAxis(float& degrees, Vector3& axis) const;
  friend Quaternion operator*(Quaternion a, Quaternion b);
  friend Vector3 operator*(Quaternion q, Vector3 v);
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  Quaternion Normalized() const;
  Quaternion Inverse() const;
  // Normalised linear interpolation along the shorter way, t clamped to 0..1.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  // Spherical interpolation along the shorter way, t clamped to 0..1.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  // The angle in degrees (0..180) of the turn from a to b.
  static float Angle(Quaternion a, Quaternion b);
};

// Column-major 4x4 matrix (m[column * 4 + row]), as OpenGL takes it.
struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float at(int row, int column) const { return m[column * 4 + row]; }
  float& at(int row, int column) { return m[column * 4 + row]; }
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  Vector3 MultiplyPoint(Vector3 p) const;  // affine part only
  Vector3 MultiplyVector(Vector3 v) const;
  Vector4 Multiply(Vector4 v) const;
  // Full projective transform: the product divided by its w (zero w gives the raw product).
  Vector3 MultiplyPointProjective(Vector3 p) const;
  // Inverse of an affine matrix; identity for a singular one.
  Matrix4x4 InverseAffine() const;
  // Inverse of any matrix; identity for a singular one.
  Matrix4x4 Inverse() const;
  // Splits an affine matrix into translation, rotation and scale. A sheared matrix (a
  // non-uniformly scaled parent under a turn) gives the nearest rotation and the axis lengths;
  // a mirrored one carries the mirror in a negative x scale.
  void Decompose(Vector3& translation, Quaternion& rotation, Vector3& scale) const;
};

}  // namespace arbook
