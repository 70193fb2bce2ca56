// Keyed motion of the retained-mode scene: the animation (position and
// rotation keys that place a frame at a given time), the animation set (many
// animations on one clock) and the interpolators, which keep keyed values of
// one kind of object and put the value for a time into an object of that
// kind. Between keys values run linearly (or hold the earlier key); before
// the first key and after the last they hold, unless the keys are closed,
// when time runs round from the last key to the first.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/rm/frame.h"
#include "platform/rm/meshbuilder.h"
#include "platform/rm/objects.h"
#include "platform/rm/rmmath.h"
#include "platform/rm/viewport.h"

namespace hx::rm {

// A rotation as unit quaternion: turning by theta about a unit axis gives
// s = cos(theta/2), v = axis * sin(theta/2).
struct Quaternion {
  float s = 1;
  Vec3 v;
  static Quaternion fromAxisAngle(Vec3 axis, float theta);
  // The frame axes this rotation makes of the identity.
  void toAxes(Vec3& ax, Vec3& ay, Vec3& az) const;
};
Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);

namespace anim {
// Options of animations and interpolators.
constexpr int Open = 1, Closed = 2, Linear = 4, Step = 8, Position = 16, Rotation = 32;
}  // namespace anim

class Animation : public Object {
 public:
  void SetOptions(int options) { options_ = options; }
  int GetOptions() const { return options_; }
  void AddPositionKey(double time, float x, float y, float z) { pos_[time] = {x, y, z}; }
  void AddRotateKey(double time, const Quaternion& q) { rot_[time] = q; }
  void DeleteKey(double time);
  int32_t GetKeyCount() const { return int32_t(pos_.size() + rot_.size()); }
  void SetFrame(const FrameRef& f) { frame_ = f; }
  FrameRef GetFrame() const { return frame_.lock(); }
  // Places the frame (relative to its parent) for this time.
  void SetTime(double time);

 private:
  int options_ = anim::Closed | anim::Linear | anim::Position | anim::Rotation;
  std::map<double, Vec3> pos_;
  std::map<double, Quaternion> rot_;
  std::weak_ptr<Frame> frame_;
};
using AnimationRef = std::shared_ptr<Animation>;

class AnimationSet : public Object {
 public:
  void AddAnimation(const AnimationRef& a) { anims_.push_back(a); }
  void DeleteAnimation(const AnimationRef& a);
  int32_t GetAnimationCount() const { return int32_t(anims_.size()); }
  void SetTime(double time);
  double GetTime() const { return time_; }
  // Advances the set's clock by delta and places every frame.
  void Tick(double delta) { SetTime(time_ + delta); }

 private:
  std::vector<AnimationRef> anims_;
  double time_ = 0;
};
using AnimationSetRef = std::shared_ptr<AnimationSet>;

// Keyed values of one property.
template <class T>
class KeyTrack {
 public:
  void set(double t, const T& v) { keys_[t] = v; }
  bool empty() const { return keys_.empty(); }
  // The value for time t by the options; false when there are no keys.
  bool at(double t, int options, T& out) const;

 private:
  std::map<double, T> keys_;
};

// What every interpolator shares: the index (time) new keys are recorded at.
class Interpolator : public Object {
 public:
  void SetIndex(double index) { index_ = index; }
  double GetIndex() const { return index_; }

 protected:
  double index_ = 0;
};

class FrameInterpolator : public Interpolator {
 public:
  void SetPosition(float x, float y, float z) { pos_.set(index_, {x, y, z}); }
  void SetOrientation(float dx, float dy, float dz, float ux, float uy, float uz);
  void SetSceneBackground(uint32_t colour) { back_.set(index_, colour); }
  void Interpolate(double time, Frame& target, int options = anim::Open | anim::Linear) const;

 private:
  KeyTrack<Vec3> pos_;
  KeyTrack<std::pair<Vec3, Vec3>> orient_;
  KeyTrack<uint32_t> back_;
};

class MeshInterpolator : public Interpolator {
 public:
  void SetVertices(const std::vector<Vec3>& positions) { verts_.set(index_, positions); }
  void SetColor(uint32_t colour) { colour_.set(index_, colour); }
  // Vertices beyond the shorter of key and target stay as they are.
  void Interpolate(double time, MeshBuilder& target, int options = anim::Open | anim::Linear) const;

 private:
  KeyTrack<std::vector<Vec3>> verts_;
  KeyTrack<uint32_t> colour_;
};

class LightInterpolator : public Interpolator {
 public:
  void SetColor(uint32_t colour) { colour_.set(index_, colour); }
  void Interpolate(double time, Light& target, int options = anim::Open | anim::Linear) const;

 private:
  KeyTrack<uint32_t> colour_;
};

class MaterialInterpolator : public Interpolator {
 public:
  void SetPower(float p) { power_.set(index_, p); }
  void SetSpecular(float r, float g, float b) { spec_.set(index_, {r, g, b}); }
  void SetEmissive(float r, float g, float b) { emis_.set(index_, {r, g, b}); }
  void Interpolate(double time, Material& target, int options = anim::Open | anim::Linear) const;

 private:
  KeyTrack<float> power_;
  KeyTrack<Vec3> spec_, emis_;
};

class TextureInterpolator : public Interpolator {
 public:
  void SetDecalTransparencyColor(uint32_t c) { key_.set(index_, c); }
  void Interpolate(double time, Texture& target, int options = anim::Open | anim::Linear) const;

 private:
  KeyTrack<uint32_t> key_;
};

class ViewportInterpolator : public Interpolator {
 public:
  void SetField(float v) { field_.set(index_, v); }
  void SetFront(float v) { front_.set(index_, v); }
  void SetBack(float v) { back_.set(index_, v); }
  void Interpolate(double time, Viewport& target, int options = anim::Open | anim::Linear) const;

 private:
  KeyTrack<float> field_, front_, back_;
};

}  // namespace hx::rm
