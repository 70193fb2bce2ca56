#include "platform/rm/joinedmesh.h"

#include "base/vb.h"

namespace hx::rm {

JoinedMesh::JoinedMesh(MeshBuilderRef whole) {
  if (!whole) return;
  s_ = std::make_shared<State>();
  s_->whole = std::move(whole);
}

JoinedMesh JoinedMesh::of(std::vector<MeshBuilderRef> parts) {
  JoinedMesh j;
  j.s_ = std::make_shared<State>();
  for (MeshBuilderRef& p : parts)
    if (p) {
      j.s_->revisions.push_back(p->revision());
      j.s_->parts.push_back(std::move(p));
    }
  return j;
}

namespace {
void checkUnedited(const std::vector<MeshBuilderRef>& parts, const std::vector<uint64_t>& revisions) {
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i]->revision() != revisions[i]) raise(5, "a part of the scene was edited after it was joined");
}
}  // namespace

std::vector<const MeshBuilder*> JoinedMesh::pieces() const {
  if (!s_) return {};
  if (s_->whole) return {s_->whole.get()};
  checkUnedited(s_->parts, s_->revisions);
  std::vector<const MeshBuilder*> out;
  for (const MeshBuilderRef& p : s_->parts) out.push_back(p.get());
  return out;
}

const MeshBuilderRef& JoinedMesh::whole() const {
  static const MeshBuilderRef none;
  if (!s_) return none;
  if (s_->whole) return s_->whole;
  checkUnedited(s_->parts, s_->revisions);
  // The whole room at once: each part is copied in, never moved again.
  MeshBuilderRef w = CreateMeshBuilder();
  w->Reserve(vertexCount(), normalCount(), faceCount(), true);
  for (const MeshBuilderRef& p : s_->parts) w->AddMeshBuilder(*p, 0);
  s_->whole = std::move(w);
  // The parts are the whole's now; their owners may fill them again.
  s_->parts.clear();
  s_->revisions.clear();
  return s_->whole;
}

size_t JoinedMesh::total(int32_t (MeshBuilder::*count)() const) const {
  if (!s_) return 0;
  if (s_->whole) return size_t(((*s_->whole).*count)());
  size_t n = 0;
  for (const MeshBuilderRef& p : s_->parts) n += size_t(((*p).*count)());
  return n;
}

size_t JoinedMesh::vertexCount() const { return total(&MeshBuilder::GetVertexCount); }
size_t JoinedMesh::normalCount() const { return total(&MeshBuilder::GetNormalCount); }
size_t JoinedMesh::faceCount() const { return total(&MeshBuilder::GetFaceCount); }

}  // namespace hx::rm
