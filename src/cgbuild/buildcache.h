// What the scene build keeps from one build to the next: the normals of small
// parts, the CG panels' parts by shape, and the large builders of the last
// build. It is owned by whoever holds the scene (the 3D view, which drops it
// when its window closes) and reached through BuildContext::cache; a build
// given none makes its own, so a test wanting an empty one makes it fresh.
// Nothing kept changes what a build makes, only how fast.
#pragma once

#include <array>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/rm/meshbuilder.h"
#include "platform/rm/normalsmemo.h"

namespace hx::cg {

// The corners of a box or slab part of a CG panel, compared by their bits
// (sikaku5Corners, sikaku6Corners): all eight, so that slabs of one top and
// different thickness stay apart.
struct PanelCorners {
  std::array<rm::Vec3, 8> v{};
  bool operator==(const PanelCorners& o) const { return std::memcmp(v.data(), o.v.data(), sizeof v) == 0; }
};
struct PanelCornersHash {
  size_t operator()(const PanelCorners& c) const { return rm::bitsHash(c.v.data(), sizeof c.v); }
};

struct FloorScratch;

struct BuildCache {
  rm::NormalsMemo normals;
  // Box and slab parts of CG panels by their corners: a part depends on them
  // alone (built white, about its point, see parts.h), and panels of one
  // size and the layers of thick clear panels repeat them. At most
  // kMaxPanelParts shapes are kept; past that the list starts again.
  static constexpr size_t kMaxPanelParts = 1024;
  std::unordered_map<PanelCorners, rm::MeshBuilder, PanelCornersHash> panelParts;
  // The house, fittings, clear panels and roof of the last build. A rebuild
  // empties and fills again those nobody else holds (rm::refill), so it
  // finds their room instead of asking for fresh memory.
  std::array<rm::MeshBuilderRef, 4> builders;
  // The floor probes the wall and foundation phases hold, and the room their
  // walls' pieces are worked out in (parts.h): filled again by each phase,
  // so a rebuild finds their memory instead of faulting it in afresh.
  std::shared_ptr<FloorScratch> floorScratch;
};

}  // namespace hx::cg
