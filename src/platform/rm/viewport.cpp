/*
 * Viewport records on its device what Render leaves for the host to draw, and maps world points to
 * screen vectors and back through the camera frame. Transform, InverseTransform and projectionGl
 * all use halfExtents, so the longer viewport side spans ±field at unit distance.
 */
#include "platform/rm/viewport.h"

#include <algorithm>

namespace hx::rm {

void Device::Update() {
  if (host_) host_->present(*this);
}

void Viewport::Clear(int flags) {
  (void)flags;
  device_->cleared = true;
  device_->drawnScene.reset();
  device_->backText.clear();
}

void Viewport::Render(const FrameRef& frame) {
  device_->drawnViewport = weak_from_this();
  device_->drawnScene = frame;
}

void Viewport::ForceUpdate(int x1, int y1, int x2, int y2) {
  (void)x1, (void)y1, (void)x2, (void)y2;  // the whole picture is always presented
}

void Viewport::halfExtents(float& fx, float& fy) const {
  const float w = float(std::max(w_, 1)), h = float(std::max(h_, 1));
  // For w 200, h 100 and field 0.5: fx is 0.5 and fy is 0.25.
  if (w >= h) {
    fx = field;
    fy = field * h / w;
  } else {
    fy = field;
    fx = field * w / h;
  }
}

Vec4 Viewport::Transform(const Vec3& world) const {
  const Vec3 c = camera_ ? camera_->world().inverseApply(world) : world;
  float fx, fy;
  halfExtents(fx, fy);
  Vec4 r;
  r.w = c.z;
  const float sx = x_ + w_ * 0.5f * (1 + c.x / (c.z * fx));
  const float sy = y_ + h_ * 0.5f * (1 - c.y / (c.z * fy));
  // Depth is 0 at c.z = front and 1 at c.z = back; with front 1 and back 100, c.z of 100 gives
  // 100/99 × 0.99 = 1.
  const float depth = back / (back - front) * (1 - front / c.z);
  r.x = sx * c.z, r.y = sy * c.z, r.z = depth * c.z;
  return r;
}

Vec3 Viewport::InverseTransform(const Vec4& s) const {
  const float sx = s.x / s.w, sy = s.y / s.w, depth = s.z / s.w;
  // Solves the depth formula of Transform for the camera-space z.
  const float zc = front / (1 - depth * (back - front) / back);
  float fx, fy;
  halfExtents(fx, fy);
  const Vec3 c{((sx - x_) / (w_ * 0.5f) - 1) * fx * zc, (1 - (sy - y_) / (h_ * 0.5f)) * fy * zc, zc};
  return camera_ ? camera_->world().apply(c) : c;
}

void Viewport::projectionGl(float m[16]) const {
  float fx, fy;
  halfExtents(fx, fy);
  const float n = front, f = back;
  for (int i = 0; i < 16; ++i) m[i] = 0;
  m[0] = 1 / fx;
  m[5] = 1 / fy;
  m[10] = (f + n) / (f - n);
  m[11] = 1;
  m[14] = -2 * f * n / (f - n);
}

}  // namespace hx::rm
