/*
 * Keeps the frame tree and converts positions and orientations between a reference frame, the
 * world and a frame's parent. Each frame stores only its local transform; world() composes the
 * parents over it on each call, so every setter turns its input from the reference frame into
 * world space and then into the parent's space. Parents are held weakly and children strongly, and
 * AddChild detaches a child from its old parent first, so a frame sits in one children list at
 * most. Move applies the stored velocity and rotation to a frame and then to every frame below it.
 */
#include "platform/rm/frame.h"

#include <algorithm>

namespace hx::rm {

// The constructor is private, so frames are made here with new; std::make_shared could not reach
// it. Every frame is thus owned by a shared_ptr, which shared_from_this and weak_from_this need.
FrameRef Frame::create(const FrameRef& parent) {
  FrameRef f(new Frame());
  if (parent) parent->AddChild(f);
  return f;
}

Frame::~Frame() = default;

FrameRef Frame::GetScene() {
  FrameRef f = shared_from_this();
  while (FrameRef p = f->GetParent()) f = p;
  return f;
}

void Frame::AddChild(const FrameRef& child) {
  if (!child || child.get() == this) return;
  // Re-adding a frame that is already a child of this one removes it and pushes it again, which
  // moves it to the end of the list.
  if (FrameRef old = child->GetParent()) old->DeleteChild(child);
  child->parent_ = weak_from_this();
  children_.push_back(child);
}

void Frame::DeleteChild(const FrameRef& child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  (*it)->parent_.reset();
  children_.erase(it);
}

void Frame::DeleteVisual(const MeshBuilderRef& v) {
  visuals_.erase(std::remove(visuals_.begin(), visuals_.end(), v), visuals_.end());
}

void Frame::DeleteLight(const LightRef& l) { lights_.erase(std::remove(lights_.begin(), lights_.end(), l), lights_.end()); }

Xform Frame::world() const {
  Xform w = local_;
  // Each parent's local transform goes outside what has been composed so far, so the root's
  // transform is applied last.
  for (FrameRef p = GetParent(); p; p = p->GetParent()) w = p->local_.compose(w);
  return w;
}

Xform Frame::parentWorld() const {
  FrameRef p = GetParent();
  return p ? p->world() : Xform{};
}

Xform Frame::worldOf(const FrameRef& ref) { return ref ? ref->world() : Xform{}; }

void Frame::SetPosition(const FrameRef& ref, float x, float y, float z) {
  const Vec3 w = worldOf(ref).apply({x, y, z});
  local_.pos = parentWorld().inverseApply(w);
}

Vec3 Frame::GetPosition(const FrameRef& ref) const { return worldOf(ref).inverseApply(world().pos); }

void Frame::SetOrientation(const FrameRef& ref, float dx, float dy, float dz, float ux, float uy, float uz) {
  const Xform r = worldOf(ref), p = parentWorld();
  Vec3 d = normalized(p.inverseRotate(r.rotate({dx, dy, dz})));
  Vec3 u = p.inverseRotate(r.rotate({ux, uy, uz}));
  // A direction with no length leaves the orientation as it was.
  if (length(d) == 0) return;
  Vec3 x = normalized(cross(u, d));
  if (length(x) == 0) {
    // Up along the direction: any axis at right angles will do.
    x = normalized(cross(std::abs(d.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}, d));
  }
  local_.ax = x;
  local_.az = d;
  // Up is only a hint: y is rebuilt from the direction and x, so the three axes stay at right
  // angles even when up was not perpendicular to the direction.
  local_.ay = cross(d, x);
}

void Frame::GetOrientation(const FrameRef& ref, Vec3& dir, Vec3& up) const {
  const Xform w = world(), r = worldOf(ref);
  dir = r.inverseRotate(w.az);
  up = r.inverseRotate(w.ay);
}

void Frame::SetRotation(const FrameRef& ref, float x, float y, float z, float theta) {
  rotRef_ = ref;
  // The reference is held weakly. This flag tells an empty reference (world) from one that has
  // since expired, which moveSelf treats as no motion.
  rotRefWorld_ = !ref;
  rotAxis_ = {x, y, z};
  rotTheta_ = theta;
}

void Frame::SetVelocity(const FrameRef& ref, float x, float y, float z, bool withRotation) {
  (void)withRotation;
  velRef_ = ref;
  velRefWorld_ = !ref;
  velocity_ = {x, y, z};
}

void Frame::moveSelf(double delta) {
  // A reference frame that has gone away counts as none: nothing moves.
  const FrameRef vref = velRef_.lock();
  if (length(velocity_) > 0 && (vref || velRefWorld_)) {
    const Vec3 w = worldOf(vref).rotate(velocity_) * float(delta);
    // The velocity is applied before the rotation. The rotation turns only the axes about the
    // frame's own origin, so it never changes the position.
    local_.pos += parentWorld().inverseRotate(w);
  }
  const FrameRef rref = rotRef_.lock();
  if (rotTheta_ != 0 && length(rotAxis_) > 0 && (rref || rotRefWorld_)) {
    const Vec3 axis = normalized(parentWorld().inverseRotate(worldOf(rref).rotate(rotAxis_)));
    const double a = double(rotTheta_) * delta;
    local_.ax = normalized(rotateAbout(local_.ax, axis, a));
    local_.ay = normalized(rotateAbout(local_.ay, axis, a));
    // az is rebuilt from the turned x and y so the axes stay a right-handed set despite rounding.
    local_.az = cross(local_.ax, local_.ay);
  }
}

void Frame::Move(double delta) {
  moveSelf(delta);
  // Children may be added or removed by nobody during a move; copy anyway.
  const std::vector<FrameRef> kids = children_;
  for (const FrameRef& c : kids) c->Move(delta);
}

}  // namespace hx::rm
