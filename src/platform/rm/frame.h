// Frames of the retained-mode scene: a tree of rigid transforms carrying
// visuals (mesh builders) and lights. A frame keeps a rotation (axis and angle
// per tick) and a velocity (per tick), each relative to a reference frame,
// until they are set anew; Move applies them.
#pragma once

#include <memory>
#include <vector>

#include "platform/rm/meshbuilder.h"
#include "platform/rm/objects.h"
#include "platform/rm/rmmath.h"

namespace hx::rm {

class Frame;
using FrameRef = std::shared_ptr<Frame>;

class Frame : public Object, public std::enable_shared_from_this<Frame> {
 public:
  // A new frame under `parent` (none when empty).
  static FrameRef create(const FrameRef& parent = {});
  ~Frame();

  FrameRef GetParent() const { return parent_.lock(); }
  // The frame without parent this one hangs under (itself when it has none).
  FrameRef GetScene();
  const std::vector<FrameRef>& children() const { return children_; }
  void AddChild(const FrameRef& child);
  void DeleteChild(const FrameRef& child);

  void AddVisual(const MeshBuilderRef& v) { visuals_.push_back(v); }
  void DeleteVisual(const MeshBuilderRef& v);
  const std::vector<MeshBuilderRef>& visuals() const { return visuals_; }
  void AddLight(const LightRef& l) { lights_.push_back(l); }
  void DeleteLight(const LightRef& l);
  const std::vector<LightRef>& lights() const { return lights_; }

  // Position and orientation relative to `ref` (world when empty).
  void SetPosition(const FrameRef& ref, float x, float y, float z);
  Vec3 GetPosition(const FrameRef& ref) const;
  void SetOrientation(const FrameRef& ref, float dx, float dy, float dz, float ux, float uy, float uz);
  void GetOrientation(const FrameRef& ref, Vec3& dir, Vec3& up) const;
  // Motion per tick: turning about an axis given in `ref` (through this
  // frame's own origin) and moving by a vector given in `ref`.
  void SetRotation(const FrameRef& ref, float x, float y, float z, float theta);
  void SetVelocity(const FrameRef& ref, float x, float y, float z, bool withRotation);
  // Advances this frame and every frame below it by `delta` ticks.
  void Move(double delta);

  // Scene background (only the frame without parent uses it).
  void SetSceneBackground(uint32_t colour) { background_ = colour; }
  void SetSceneBackgroundRGB(float r, float g, float b) { background_ = packRgba(r, g, b, 1); }
  uint32_t GetSceneBackground() const { return background_; }

  const Xform& local() const { return local_; }
  void setLocal(const Xform& x) { local_ = x; }
  Xform world() const;

 private:
  Frame() = default;
  void moveSelf(double delta);
  static Xform worldOf(const FrameRef& ref);
  Xform parentWorld() const;

  std::weak_ptr<Frame> parent_;
  std::vector<FrameRef> children_;
  std::vector<MeshBuilderRef> visuals_;
  std::vector<LightRef> lights_;
  Xform local_;
  std::weak_ptr<Frame> rotRef_, velRef_;
  bool rotRefWorld_ = true, velRefWorld_ = true;
  Vec3 rotAxis_;
  float rotTheta_ = 0;
  Vec3 velocity_;
  uint32_t background_ = 0xFF000000u;
};

}  // namespace hx::rm
