// Small 3-D vectors and rotations for the figure renderer (doubles; the
// figures are made at build time, not in the game).
#pragma once

#include <cmath>

namespace figures {

constexpr double kPi = 3.14159265358979323846;
inline double Radians(double degrees) { return degrees * kPi / 180.0; }

struct V3 {
  double x = 0, y = 0, z = 0;
};

inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 operator*(double s, V3 a) { return a * s; }
inline double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Length(V3 a) { return std::sqrt(Dot(a, a)); }
inline V3 Normalize(V3 a) {
  double l = Length(a);
  return l > 1e-12 ? a * (1.0 / l) : V3{0, 0, 1};
}
inline V3 Lerp(V3 a, V3 b, double t) { return a + (b - a) * t; }

// A rotation: the columns are the images of the x, y and z axes.
struct M3 {
  V3 cx{1, 0, 0}, cy{0, 1, 0}, cz{0, 0, 1};
  V3 operator*(V3 v) const { return cx * v.x + cy * v.y + cz * v.z; }
  M3 operator*(const M3& o) const { return {(*this) * o.cx, (*this) * o.cy, (*this) * o.cz}; }
  M3 Transposed() const { return {{cx.x, cy.x, cz.x}, {cx.y, cy.y, cz.y}, {cx.z, cy.z, cz.z}}; }
};

// Right-handed rotations about the axes, angles in degrees.
inline M3 RotX(double d) {
  double c = std::cos(Radians(d)), s = std::sin(Radians(d));
  return {{1, 0, 0}, {0, c, s}, {0, -s, c}};
}
inline M3 RotY(double d) {
  double c = std::cos(Radians(d)), s = std::sin(Radians(d));
  return {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
}
inline M3 RotZ(double d) {
  double c = std::cos(Radians(d)), s = std::sin(Radians(d));
  return {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
}

// A frame: a rotation and an origin.
struct Frame {
  M3 r;
  V3 o;
  V3 operator*(V3 p) const { return r * p + o; }
  Frame operator*(const Frame& f) const { return {r * f.r, r * f.o + o}; }
};

// The frame whose axes are x, y, z (orthonormal) at origin o.
inline Frame FrameOf(V3 x, V3 y, V3 z, V3 o) { return {{x, y, z}, o}; }

}  // namespace figures
