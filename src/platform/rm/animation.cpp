/*
 * Keyframe animation: maps from time to value are sampled by a shared valueAt, which wraps time
 * for closed animations, clamps outside the keys, holds the earlier key in step mode and otherwise
 * interpolates with a lerp overload chosen by value type. Animation writes position and rotation
 * keys into a weakly held frame, and AnimationSet sends one time to all its animations. Each
 * interpolator writes every track that yields a value into its target. Rotations interpolate by
 * slerp and become frame axes through toAxes.
 */
#include "platform/rm/animation.h"

#include <algorithm>
#include <cmath>

namespace hx::rm {

namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
uint32_t lerp(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float x = float((a >> shift) & 0xFF), y = float((b >> shift) & 0xFF);
    // Colours interpolate per 8-bit channel with rounding. For example, halfway between 0xFF and
    // 0x00 in the low byte gives 127.5, which rounds to 0x80.
    out |= uint32_t(std::lround(lerp(x, y, t))) << shift;
  }
  return out;
}
std::vector<Vec3> lerp(const std::vector<Vec3>& a, const std::vector<Vec3>& b, float t) {
  // When keys have different vertex counts, only the common prefix is interpolated.
  std::vector<Vec3> out(std::min(a.size(), b.size()));
  for (size_t i = 0; i < out.size(); ++i) out[i] = lerp(a[i], b[i], t);
  return out;
}
std::pair<Vec3, Vec3> lerp(const std::pair<Vec3, Vec3>& a, const std::pair<Vec3, Vec3>& b, float t) {
  // Direction and up vectors are renormalized after blending, because a linear blend of unit
  // vectors is shorter than unit.
  return {normalized(lerp(a.first, b.first, t)), normalized(lerp(a.second, b.second, t))};
}
Quaternion lerp(const Quaternion& a, const Quaternion& b, float t) { return slerp(a, b, t); }

// The time within the keys: closed keys run round from the last to the first.
double wrapTime(double t, double first, double last, int options) {
  if (!(options & anim::Closed) || last <= first) return t;
  const double span = last - first;
  // For example, with keys from 0 to 10, t=23 gives 3, and t=-2 gives an fmod of -2, which is
  // shifted to 8.
  double r = std::fmod(t - first, span);
  if (r < 0) r += span;
  return first + r;
}

template <class T>
bool valueAt(const std::map<double, T>& keys, double t, int options, T& out) {
  if (keys.empty()) return false;
  t = wrapTime(t, keys.begin()->first, keys.rbegin()->first, options);
  // hi is the first key at or after t. Past the last key the last value holds, and at or before
  // the first key the first value holds.
  auto hi = keys.lower_bound(t);
  if (hi == keys.end()) {
    out = keys.rbegin()->second;
    return true;
  }
  if (hi->first == t || hi == keys.begin()) {
    out = hi->second;
    return true;
  }
  auto lo = std::prev(hi);
  if (options & anim::Step) {
    out = lo->second;
    return true;
  }
  // For example, with keys at 0 and 10, t=2.5 gives the weight 0.25.
  out = lerp(lo->second, hi->second, float((t - lo->first) / (hi->first - lo->first)));
  return true;
}

}  // namespace

Quaternion Quaternion::fromAxisAngle(Vec3 axis, float theta) {
  const Vec3 k = normalized(axis);
  return {float(std::cos(theta / 2)), k * float(std::sin(theta / 2))};
}

void Quaternion::toAxes(Vec3& ax, Vec3& ay, Vec3& az) const {
  const float sv = length(v);
  // theta is the rotation angle. When v is zero the angle is 0 or 2π, so the chosen y axis has no
  // effect.
  const float theta = 2 * std::atan2(sv, s);
  const Vec3 k = sv > 0 ? v * (1 / sv) : Vec3{0, 1, 0};
  ax = rotateAbout({1, 0, 0}, k, theta);
  ay = rotateAbout({0, 1, 0}, k, theta);
  az = rotateAbout({0, 0, 1}, k, theta);
}


Quaternion slerp(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  float d = a.s * b.s + dot(a.v, b.v);
  // The shorter way round.
  if (d < 0) b.s = -b.s, b.v = b.v * -1.0f, d = -d;
  float wa = 1 - t, wb = t;
  // Nearly parallel quaternions use plain linear weights, because dividing by sin(th) near zero
  // would be unstable. The result is renormalized below in either case.
  if (d < 0.9995f) {
    const float th = std::acos(std::min(d, 1.0f)), st = std::sin(th);
    wa = std::sin((1 - t) * th) / st;
    wb = std::sin(t * th) / st;
  }
  Quaternion q{a.s * wa + b.s * wb, a.v * wa + b.v * wb};
  const float n = std::sqrt(q.s * q.s + dot(q.v, q.v));
  if (n > 0) q.s /= n, q.v = q.v * (1 / n);
  return q;
}

// ---- Animation ----

void Animation::DeleteKey(double time) {
  pos_.erase(time);
  rot_.erase(time);
}

void Animation::SetTime(double time) {
  // The frame is held weakly, so once it is gone SetTime does nothing. Only the channels enabled
  // in options_ are written; the rest of the local transform stays.
  const FrameRef f = frame_.lock();
  if (!f) return;
  Xform x = f->local();
  Vec3 p;
  if ((options_ & anim::Position) && valueAt(pos_, time, options_, p)) x.pos = p;
  Quaternion q;
  if ((options_ & anim::Rotation) && valueAt(rot_, time, options_, q)) q.toAxes(x.ax, x.ay, x.az);
  f->setLocal(x);
}

void AnimationSet::DeleteAnimation(const AnimationRef& a) {
  anims_.erase(std::remove(anims_.begin(), anims_.end(), a), anims_.end());
}

void AnimationSet::SetTime(double time) {
  time_ = time;
  for (const AnimationRef& a : anims_)
    if (a) a->SetTime(time);
}

// ---- tracks and interpolators ----

template <class T>
bool KeyTrack<T>::at(double t, int options, T& out) const {
  return valueAt(keys_, t, options, out);
}

void FrameInterpolator::SetOrientation(float dx, float dy, float dz, float ux, float uy, float uz) {
  orient_.set(index_, {normalized({dx, dy, dz}), normalized({ux, uy, uz})});
}

void FrameInterpolator::Interpolate(double time, Frame& target, int options) const {
  Vec3 p;
  if (pos_.at(time, options, p)) {
    Xform x = target.local();
    x.pos = p;
    target.setLocal(x);
  }
  std::pair<Vec3, Vec3> o;
  if (orient_.at(time, options, o)) {
    const Vec3 d = normalized(o.first);
    // The x axis is up × direction. A zero result means up is parallel to the direction, and the
    // orientation is then skipped.
    Vec3 xa = normalized(cross(o.second, d));
    if (length(d) > 0 && length(xa) > 0) {
      Xform x = target.local();
      x.az = d, x.ax = xa, x.ay = cross(d, xa);
      target.setLocal(x);
    }
  }
  uint32_t c;
  if (back_.at(time, options, c)) target.SetSceneBackground(c);
}

void MeshInterpolator::Interpolate(double time, MeshBuilder& target, int options) const {
  std::vector<Vec3> v;
  if (verts_.at(time, options, v))
    for (size_t i = 0; i < v.size() && int32_t(i) < target.GetVertexCount(); ++i)
      target.SetVertex(int32_t(i), v[i].x, v[i].y, v[i].z);
  uint32_t c;
  if (colour_.at(time, options, c)) target.SetColor(c);
}

void LightInterpolator::Interpolate(double time, Light& target, int options) const {
  uint32_t c;
  if (colour_.at(time, options, c)) target.SetColor(c);
}

void MaterialInterpolator::Interpolate(double time, Material& target, int options) const {
  float p;
  if (power_.at(time, options, p)) target.SetPower(p);
  Vec3 c;
  if (spec_.at(time, options, c)) target.specular = c;
  if (emis_.at(time, options, c)) target.emissive = c;
}

void TextureInterpolator::Interpolate(double time, Texture& target, int options) const {
  uint32_t c;
  if (key_.at(time, options, c)) target.SetDecalTransparencyColor(c);
}

void ViewportInterpolator::Interpolate(double time, Viewport& target, int options) const {
  float v;
  if (field_.at(time, options, v)) target.SetField(v);
  if (front_.at(time, options, v)) target.SetFront(v);
  if (back_.at(time, options, v)) target.SetBack(v);
}

// Explicit instantiations for each value type the tracks use, because at is defined only in this
// file.
template class KeyTrack<float>;
template class KeyTrack<Vec3>;
template class KeyTrack<uint32_t>;
template class KeyTrack<std::vector<Vec3>>;
template class KeyTrack<std::pair<Vec3, Vec3>>;

}  // namespace hx::rm
