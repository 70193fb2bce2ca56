// A mesh builder made of other builders, in order, as merging each into a new
// builder would make it; put together only when someone first reads it as one
// builder. The scene build ends with the house, ground, roof and fittings
// already built and shown: only the exports read them as one, and they walk
// the parts in order instead, so the scene never writes that copy (as large
// as the house).
//
// Copies share one result. The parts must stay as they were when joined: the
// join keeps them (so a builder's owner that fills again only builders nobody
// holds leaves them alone) and checks their revisions when it puts them
// together or hands them out; a part edited since is failure 5, never a scene
// that mixes the two.
#pragma once

#include <memory>
#include <vector>

#include "platform/rm/meshbuilder.h"

namespace hx::rm {

class JoinedMesh {
 public:
  JoinedMesh() = default;
  // A builder that is the whole already (nothing to put together).
  explicit JoinedMesh(MeshBuilderRef whole);
  // The parts in order; empty references are left out.
  static JoinedMesh of(std::vector<MeshBuilderRef> parts);

  explicit operator bool() const { return bool(s_); }
  // The whole builder, put together on the first call: a copy as large as
  // the scene, asked for by name so that no reader makes it unawares (the
  // writers walk pieces() instead).
  const MeshBuilderRef& whole() const;

  // The builders that make the whole, in order, for writers that walk them
  // as one without putting them together (the whole alone once it is).
  std::vector<const MeshBuilder*> pieces() const;

  // What the whole will hold, without putting it together.
  size_t vertexCount() const;
  size_t normalCount() const;
  size_t faceCount() const;
  // Whether the whole has been put together (for tests and benchmarks).
  bool joined() const { return s_ && s_->whole; }

 private:
  size_t total(int32_t (MeshBuilder::*count)() const) const;
  struct State {
    std::vector<MeshBuilderRef> parts;
    std::vector<uint64_t> revisions;
    MeshBuilderRef whole;
  };
  std::shared_ptr<State> s_;
};

}  // namespace hx::rm
