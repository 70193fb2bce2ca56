// The one context of a scene build: the build's own snapshot of the plan and
// settings, its units, texture cache, roof work tables, scene builders, loop
// variables, progress port and the count of what it had to skip. Every phase
// and part builder takes it explicitly; nothing of a build lives elsewhere.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/uiport.h"
#include "base/vbarray.h"
#include "base/boxgrid.h"
#include "base/steppump.h"
#include "cgbuild/buildcache.h"
#include "cgbuild/scenescope.h"
#include "plan/planviews.h"
#include "plan/units.h"
#include "platform/rm/frame.h"
#include "platform/rm/joinedmesh.h"
#include "platform/rm/meshbuilder.h"
#include "platform/rm/objects.h"

namespace hx::cg {

// Where a build reports how far it is: the program shows FormBild through it,
// tests record the calls. pump() lets window events run at once; the build
// calls it on its clock (BuildContext::pumps), not per item.
class BuildProgress {
 public:
  virtual ~BuildProgress() = default;
  virtual void caption(const QString& text) = 0;               // Label1
  virtual void count(const QString& text) = 0;                 // Label2
  virtual void range(int minimum, int maximum, int value) = 0; // ProgressBar
  virtual void value(int v) = 0;
  virtual void pump() {}
};

// A progress port that shows nothing.
class SilentProgress : public BuildProgress {
 public:
  void caption(const QString&) override {}
  void count(const QString&) override {}
  void range(int, int, int) override {}
  void value(int) override {}
};

// The roof heights the wall and column builders ask for. Until the roof CG
// has filled the build's roof work tables every answer is "no roof" (0).
class RoofHeights {
 public:
  virtual ~RoofHeights() = default;
  // Height in mm above the floor-1 level of the roof of the floor being built
  // over (x, y) (canvas units, y negated), probing faces at (xb, yb); 0 = none.
  virtual float YchkLine(float x, float y, float& h, float xb, float yb) const;
  // Height of a roof face over (x, y); faces lower than h are ignored; 0 = none.
  virtual float YchkMen2(float x, float y, float& h) const;
  // Whether the wall segment (x1, y1)-(x2, y2) crosses a roof line of the
  // floor being built (sloping lines too with `slopes`), and where (see
  // roof::YchkLineTo); 0 = none.
  virtual int YchkLineTo(bool slopes, float x1, float y1, float x2, float y2, float& X3, float& Y3, float& X4,
                         float& Y4) const;
};

// The roof work storage of one build (filled by the roof CG; empty until then).
struct RoofWorkTables {
  VbArray<int16_t, 3> RoofCgLine;     // floor, 1-7, entry
  VbArray<int16_t, 1> RoofCgLineCnt;  // floor
  VbArray<int16_t, 3> RoofCgFace;     // floor, 1-12, entry
  VbArray<int16_t, 1> RoofCgFaceCnt;  // floor
  VbArray<int16_t, 2> RoofCgFaceCorners;  // floor, entry: 3 or 4 corners
  VbArray<float, 3> RoofEdge;         // floor 1-5, value 1-7, entry 1-200
  VbArray<int16_t, 1> RoofEdgeCnt;    // floor 1-5
  // Sized and cleared as the set-up leaves them for `floors` floors.
  void reset(int floors);
  void clearEdges();
};

// What a build could not make, by kind; shown once when the build ends.
struct SkipCounts {
  int textures = 0;  // picture files that could not be loaded, or past the cache's room
  int parts = 0;     // parts whose building failed
  int faces = 0;     // faces of 3D-DXF parts with a damaged number
  QStringList unreadParts;  // among `parts`: a line for each part file not read, naming it and why
  int total() const { return textures + parts + faces; }
};

// The texture cache of one build: each picture file is loaded once and shared.
// Only successful loads are recorded.
class TextureCache {
 public:
  static constexpr int Capacity = 171;  // texture objects 0-170

  explicit TextureCache(QString programFolder = {}) : folder_(std::move(programFolder)) {}
  // The index of the texture of `path`, loading it on first use; -1 when it
  // cannot be loaded or the cache is full (the caller keeps its plain colour).
  int txchk(const QString& path, SkipCounts& skipped);
  rm::TextureRef TexObj(int index) const;
  // Recorded paths, in the order of first use.
  const QStringList& TexLoaded() const { return loaded_; }
  int TexLoadedCnt() const { return int(loaded_.size()); }
  int loads() const { return loads_; }

 private:
  QString folder_;
  rm::TextureLoader loader_;
  bool folderAdded_ = false;
  QStringList loaded_;
  std::vector<rm::TextureRef> obj_;
  std::set<QString> failed_;
  int loads_ = 0;
};

// A line element's ends in stored plan units.
struct PlanSegment {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const PlanSegment&) const = default;
};

// The rooms, openings and wall ends of one floor, taken once by the wall
// phase (and the foundation's, for floor 1), which probes them for every wall
// piece and opening while neither can change.
struct FloorProbes {
  struct RoomBox {
    int16_t kind = 0;
    bool triangle = false;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;  // canvas units, y negated
  };
  int floor = 0;
  std::vector<RoomBox> rooms;     // the rooms a wall can face, in table order
  BoxGrid roomCells;              // rooms by index, for the probes at a point
  // The openings outside bay windows, in table order, and by the cells
  // their boxes cover: what a wall drawn past them leaves out.
  std::vector<PlanSegment> openings;
  BoxGrid openingCells;
  // The ends of the walls (kind 1, bay-window walls too), and of the walls
  // outside bay windows, in canvas units with y negated, in order of x then
  // y: whether a point is a wall's end is a search, not a pass. A wall drawn
  // past openings ends also where its pieces beside them end.
  std::vector<std::pair<float, float>> wallEnds, plainWallEnds;
  static bool hasEnd(const std::vector<std::pair<float, float>>& ends, float x, float y);
};

struct BuildContext {
  explicit BuildContext(QString programFolder = {}, std::shared_ptr<BuildCache> kept = {})
      : cache(kept ? std::move(kept) : std::make_shared<BuildCache>()), tex(std::move(programFolder)) {}

  // What builds keep from one to the next (never null).
  std::shared_ptr<BuildCache> cache;
  rm::NormalsMemo* normals() const { return &cache->normals; }

  // The build's own plan and settings: edits made during the build (the roof
  // step's) stay here.
  SceneScope plan;
  int16_t CurFloor = 1;
  int16_t CurStep = 0;
  int16_t CgBaseHeight = 0;

  // Units of the build (set by the set-up and the ground phase).
  float OffX = 0, OffY = 0;
  float TexScale = 0;
  int StepDown = 0;  // mm

  TextureCache tex;
  std::array<int16_t, 173> TexSize{};
  RoofWorkTables roof;
  std::shared_ptr<const RoofHeights> roofHeights = std::make_shared<RoofHeights>();
  SkipCounts skipped;
  // Held by the wall and foundation phases for their floor (HeldFloorProbes);
  // null otherwise.
  std::shared_ptr<const FloorProbes> probes;
  BuildProgress* progress = nullptr;
  // When the build lets window events run through `progress`.
  mutable StepPump pumps{[this] {
    if (progress) progress->pump();
  }};
  UiPort* ui = nullptr;
  // Reloads the plan into the snapshot (ReqMode 2), as the roof step does.
  std::function<bool()> reloadPlan;

  // Scene builders.
  rm::MeshBuilderRef PartMB, GroupMB;
  rm::MeshBuilderRef GroundMB, HouseMB, FittingMB, ClearPanelMB, RoofMB;
  // House, ground, roof and fittings as one builder, for the exports.
  rm::JoinedMesh SceneMB;
  rm::FrameRef SceneFrame, HouseFrame;

  // Settings and units as the part builders read them.
  CgSwitches cg() const { return CgSwitches{plan.CgSwitch}; }
  float colour(int row, int k) const { return plan.CgColor(row, k); }
  int floors() const { return floorCount(plan); }
  SceneUnits units() const { return SceneUnits{plan.ModuleLen, OffX, OffY}; }
  // h mm in canvas units and in scene units.
  float canvasMm(double mm) const { return float(canvasFromMm(mm, plan.ModuleLen)); }
  float sceneMm(double mm) const { return float(units().height(mm)); }
  // Canvas x, and canvas y already negated, as centred scene x and z.
  float sx(double canvasX) const { return float(SceneUnits::fromCanvas(canvasX) - OffX); }
  float sz(double canvasNegY) const { return float(SceneUnits::fromCanvas(canvasNegY) - OffY); }
  // A canvas height or size in scene units.
  static float scene(double canvas) { return float(SceneUnits::fromCanvas(canvas)); }

  // The texts go to `progress` at once; the windows paint on the clock.
  void caption(const QString& t) const;
  void count(int n, int of) const;
  void pump() const { pumps.tick(); }
};

}  // namespace hx::cg
