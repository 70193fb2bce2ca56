// Vectors and rigid transforms of the retained-mode scene. Coordinates are
// left-handed: x right, y up, z forward (away from the viewer). Points are
// rows: a local point p lands at pos + p.x*ax + p.y*ay + p.z*az.
#pragma once

#include <cmath>
#include <cstdint>

namespace hx::rm {

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3& operator+=(const Vec3& o) { x += o.x, y += o.y, z += o.z; return *this; }
  bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
};

inline float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const Vec3& a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalized(const Vec3& a) {
  float l = length(a);
  return l > 0 ? a * (1.0f / l) : Vec3{};
}

// Turns v about the unit axis k by theta radians. In these left-handed
// coordinates a positive angle turns clockwise as seen from the tip of the
// axis, as the original interface does: (1, 0, 0) about y by pi/2 gives (0, 0, -1).
inline Vec3 rotateAbout(const Vec3& v, const Vec3& k, double theta) {
  double c = std::cos(theta), s = std::sin(theta);
  Vec3 kxv = cross(k, v);
  double kd = dot(k, v) * (1 - c);
  return {float(v.x * c + kxv.x * s + k.x * kd), float(v.y * c + kxv.y * s + k.y * kd),
          float(v.z * c + kxv.z * s + k.z * kd)};
}

// A rigid transform: orthonormal axes and an origin, in the parent's terms.
struct Xform {
  Vec3 ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};
  Vec3 pos{};

  Vec3 rotate(const Vec3& v) const { return ax * v.x + ay * v.y + az * v.z; }
  Vec3 apply(const Vec3& p) const { return pos + rotate(p); }
  Vec3 inverseRotate(const Vec3& v) const { return {dot(v, ax), dot(v, ay), dot(v, az)}; }
  Vec3 inverseApply(const Vec3& p) const { return inverseRotate(p - pos); }
  // This transform after `inner`: a point of the inner frame into this one's parent.
  Xform compose(const Xform& inner) const {
    Xform r;
    r.ax = rotate(inner.ax);
    r.ay = rotate(inner.ay);
    r.az = rotate(inner.az);
    r.pos = apply(inner.pos);
    return r;
  }
  // Column-major 4x4 matrix for OpenGL (column vectors: M * p).
  void toGl(float m[16]) const {
    const Vec3* cols[3] = {&ax, &ay, &az};
    for (int c = 0; c < 3; ++c) {
      m[c * 4 + 0] = cols[c]->x;
      m[c * 4 + 1] = cols[c]->y;
      m[c * 4 + 2] = cols[c]->z;
      m[c * 4 + 3] = 0;
    }
    m[12] = pos.x, m[13] = pos.y, m[14] = pos.z, m[15] = 1;
  }
};

// Packed colour value: bytes alpha, red, green, blue from high to low.
inline uint8_t colourByte(double c) {
  if (!(c > 0)) return 0;
  if (c >= 1) return 255;
  return uint8_t(std::lround(c * 255.0));
}
inline uint32_t packRgba(double r, double g, double b, double a) {
  return (uint32_t(colourByte(a)) << 24) | (uint32_t(colourByte(r)) << 16) | (uint32_t(colourByte(g)) << 8) |
         colourByte(b);
}
inline float alphaOf(uint32_t c) { return float((c >> 24) & 0xFF) / 255.0f; }
inline float redOf(uint32_t c) { return float((c >> 16) & 0xFF) / 255.0f; }
inline float greenOf(uint32_t c) { return float((c >> 8) & 0xFF) / 255.0f; }
inline float blueOf(uint32_t c) { return float(c & 0xFF) / 255.0f; }

}  // namespace hx::rm
