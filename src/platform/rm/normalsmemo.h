// What GenerateNormals keeps between calls when its caller hands it a memo:
// the normals of small meshes already worked out, and its working tables.
// The scene build owns one for all its parts; without one GenerateNormals
// works everything out afresh.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/rm/rmmath.h"

namespace hx::rm {

struct FaceData;

// One hash of plain bits (positions, corner indices) for the keys of kept
// shapes and normals.
inline size_t bitsHash(const void* data, size_t bytes) {
  return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), bytes));
}

// Working tables of GenerateNormals: a scene is built from many small parts,
// and tables kept from one part to the next spare an allocation each.
struct NormalScratch {
  std::vector<Vec3> fn, classSum, out;
  std::vector<int32_t> cls, start, around, fill, last, head, chain;
  std::vector<uint8_t> cancels;
  // A very large mesh does not keep its tables alive afterwards.
  void trim();
};

// The normals of small meshes by their whole input (the flags, the crease
// angle, every position's bits and every face's vertex indices). A scene's
// parts repeat: the panels, boxes and strips of one size differ only by
// where they are moved afterwards, and their normals are worked out before
// that. A hit gives the very normals and corner entries a new working-out
// would.
class NormalsMemo {
 public:
  static constexpr size_t kMaxVertices = 64, kMaxCorners = 256;
  static constexpr size_t kMaxEntries = 1024;

  // Makes the key of this input; false when the mesh is too large to keep.
  bool key(const std::vector<Vec3>& pos, const std::vector<FaceData>& faces, float crease, int flags);
  // Sets the builder's normals and corner entries from a kept working-out of
  // the last key made.
  bool apply(std::vector<Vec3>& normals, std::vector<FaceData>& faces) const;
  // Keeps the working-out of the last key made.
  void keep(const std::vector<Vec3>& normals, const std::vector<FaceData>& faces);
  size_t size() const { return kept_.size(); }

  NormalScratch scratch;

 private:
  struct KeyHash {
    size_t operator()(const std::vector<uint32_t>& k) const { return bitsHash(k.data(), k.size() * 4); }
  };
  struct Entry {
    std::vector<Vec3> normals;
    std::vector<int32_t> cornerNormals;
  };
  std::vector<uint32_t> key_;
  std::unordered_map<std::vector<uint32_t>, Entry, KeyHash> kept_;
};

}  // namespace hx::rm
