/*
 * Keeps a scene as one shared, read-only list of builders, answers its counts by summing over the
 * parts, and builds a merged copy on request, with parts in their given order.
 */
#include "platform/rm/joinedmesh.h"

namespace hx::rm {

JoinedMesh JoinedMesh::of(std::vector<ConstMeshBuilderRef> parts) {
  // Dropping empty references here lets every reader dereference each part without checking.
  std::erase(parts, nullptr);
  JoinedMesh j;
  j.parts_ = std::make_shared<const std::vector<ConstMeshBuilderRef>>(std::move(parts));
  return j;
}

std::vector<ConstMeshBuilderRef> JoinedMesh::pieces() const {
  return parts_ ? *parts_ : std::vector<ConstMeshBuilderRef>{};
}

size_t JoinedMesh::vertexCount() const { return parts_ ? vertexTotal(*parts_) : 0; }
size_t JoinedMesh::normalCount() const { return parts_ ? normalTotal(*parts_) : 0; }
size_t JoinedMesh::faceCount() const { return parts_ ? faceTotal(*parts_) : 0; }

MeshBuilderRef merged(const JoinedMesh& scene) {
  const std::vector<ConstMeshBuilderRef> parts = scene.pieces();
  // The whole room at once: each part is copied in, never moved again.
  MeshBuilderRef m = CreateMeshBuilder();
  // A fresh builder has no capacity, so each list is reserved to exactly the scene's total and
  // never regrows during the copies.
  m->Reserve(vertexTotal(parts), normalTotal(parts), faceTotal(parts), true);
  for (const ConstMeshBuilderRef& p : parts) m->AddMeshBuilder(*p, 0);
  return m;
}

}  // namespace hx::rm
