// The scene the exports read: builders read one after another as one mesh,
// as merging them into a new builder would make it, without making that copy
// (as large as the house). The scene build ends with the house, ground, roof
// and fittings already built and shown; only the exports read them as one,
// and they walk the parts in order.
//
// The parts are held read-only: nobody holding the scene can edit them, so
// its exports never mix two states. Copies share the parts.
#pragma once

#include <memory>
#include <vector>

#include "platform/rm/meshbuilder.h"

namespace hx::rm {

class JoinedMesh {
 public:
  // No scene.
  JoinedMesh() = default;
  // The scene of these parts in order; empty references are left out.
  static JoinedMesh of(std::vector<ConstMeshBuilderRef> parts);

  explicit operator bool() const { return bool(parts_); }
  // The builders that make the scene, in order, for writers that walk them
  // as one; the caller holds them as long as it keeps the list.
  std::vector<ConstMeshBuilderRef> pieces() const;

  // What the scene holds, read as one mesh.
  size_t vertexCount() const;
  size_t normalCount() const;
  size_t faceCount() const;

 private:
  std::shared_ptr<const std::vector<ConstMeshBuilderRef>> parts_;
};

// The scene as one new builder, each part copied in (empty for no scene): as
// large as the scene, so asked for by name; the scene is left as it was.
MeshBuilderRef merged(const JoinedMesh& scene);

}  // namespace hx::rm
