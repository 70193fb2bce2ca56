/*
 * Keeps GenerateNormals results for small meshes: key turns the whole input into the current key,
 * apply copies a kept result for that key back, and keep stores one under it, so key must come
 * before either. trim drops scratch tables that grew large.
 */
#include "platform/rm/normalsmemo.h"

#include <cstring>

#include "platform/rm/facedata.h"

namespace hx::rm {

void NormalScratch::trim() {
  constexpr size_t kKeep = size_t(1) << 16;
  if (cls.capacity() > kKeep || around.capacity() > kKeep || fn.capacity() > kKeep || chain.capacity() > kKeep)
    *this = NormalScratch();
}

bool NormalsMemo::key(const std::vector<Vec3>& pos, const std::vector<FaceData>& faces, float crease, int flags) {
  if (pos.size() > kMaxVertices || faces.size() > kMaxCorners) return false;
  size_t corners = 0;
  for (const FaceData& f : faces) corners += f.corners.size();
  if (corners > kMaxCorners) return false;
  // Four header words, three per position, one per face and one per corner: a cube of 8 vertices
  // and six quads takes 4 + 24 + 6 + 24 = 58 words.
  key_.resize(4 + 3 * pos.size() + faces.size() + corners);
  uint32_t* k = key_.data();
  *k++ = uint32_t(flags);
  std::memcpy(k++, &crease, 4);
  *k++ = uint32_t(pos.size());
  *k++ = uint32_t(faces.size());
  std::memcpy(k, pos.data(), pos.size() * sizeof(Vec3));
  k += 3 * pos.size();
  for (const FaceData& f : faces) {
    *k++ = uint32_t(f.corners.size());
    for (const Corner& c : f.corners) *k++ = uint32_t(c.v);
  }
  return true;
}

bool NormalsMemo::apply(std::vector<Vec3>& normals, std::vector<FaceData>& faces) const {
  const auto it = kept_.find(key_);
  if (it == kept_.end()) return false;
  const Entry& e = it->second;
  // An equal key means equal face and corner counts, so this walk meets the corners in the order
  // keep recorded them.
  normals.assign(e.normals.begin(), e.normals.end());
  const int32_t* n = e.cornerNormals.data();
  for (FaceData& f : faces)
    for (Corner& c : f.corners) c.n = *n++;
  return true;
}

void NormalsMemo::keep(const std::vector<Vec3>& normals, const std::vector<FaceData>& faces) {
  // A full map is emptied at once, not one entry at a time.
  if (kept_.size() >= kMaxEntries) kept_.clear();
  Entry& e = kept_[key_];
  e.normals = normals;
  e.cornerNormals.clear();
  for (const FaceData& f : faces)
    for (const Corner& c : f.corners) e.cornerNormals.push_back(c.n);
}

}  // namespace hx::rm
