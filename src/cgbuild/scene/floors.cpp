// Floors and ceilings: per shown floor, each room's floor slab in its kind's
// colour or floor texture, its ceiling plate, and on floor 1 a grey slab on
// the ground; tread records go to the stair steps.
#include <array>
#include <cmath>

#include "base/paths.h"
#include "base/vb.h"
#include "platform/rm/primitives.h"
#include "cgbuild/parts/parts.h"
#include "cgbuild/scene/phases.h"
#include "cgbuild/scene/scenebuild.h"

namespace hx::cg {

namespace {

constexpr double kCeilingMm = 2400, kHighCeilingMm = 2650;
constexpr float kSlab = 0.1f;  // half thickness of plates, scene units
constexpr float kCeilingR = 0.94f, kCeilingG = 0.83f, kCeilingB = 0.67f;
constexpr float kGroundSlabGrey = 0.7f;

enum class Kind : int16_t {
  Closet = 1, Washitsu, Western, Kitchen, Entrance, Porch, Engawa, Washroom, Bath, Wc, Alcove, Stairs, Corridor,
  Altar, Void, Boards, Shop, Veranda, BayWindow, Office, Workroom, Other
};

// Floor colours of the room kinds 1-22, 0-255.
constexpr std::array<std::array<int, 3>, 23> kFloorColour = {{{0, 0, 0},
                                                              {204, 204, 255},
                                                              {204, 255, 153},
                                                              {255, 204, 51},
                                                              {255, 255, 102},
                                                              {255, 153, 102},
                                                              {203, 203, 203},
                                                              {204, 153, 51},
                                                              {204, 255, 255},
                                                              {51, 255, 255},
                                                              {102, 204, 255},
                                                              {204, 204, 51},
                                                              {206, 255, 206},
                                                              {204, 153, 51},
                                                              {153, 153, 204},
                                                              {0, 255, 102},
                                                              {204, 102, 0},
                                                              {255, 153, 255},
                                                              {153, 204, 204},
                                                              {51, 102, 204},
                                                              {102, 153, 204},
                                                              {0, 213, 200},
                                                              {255, 204, 255}}};

bool known(int16_t k) { return k >= 1 && k <= 22; }

// The floor texture slot of a kind; 0 = none.
int floorSlot(int16_t k) {
  if (k >= 1 && k <= 5) return k + 151;
  if (k >= 7 && k <= 11) return k + 150;
  if (k >= 13 && k <= 18) return k + 149;
  if (k == 20 || k == 21) return k + 148;
  return 0;
}

bool lowered(int16_t k) {
  return k == int16_t(Kind::Entrance) || k == int16_t(Kind::Porch) || k == int16_t(Kind::Shop);
}
bool hasCeiling(int16_t k) {
  return !(k == int16_t(Kind::Porch) || k == int16_t(Kind::Stairs) || k == int16_t(Kind::Void) ||
           k == int16_t(Kind::Veranda) || k == int16_t(Kind::Workroom));
}
bool passedOver(int16_t k, int floor) {
  return k == int16_t(Kind::BayWindow) || (k == int16_t(Kind::Void) && floor >= 2);
}

void floorColour(rm::MeshBuilder& mb, int16_t kind) {
  const auto& c = known(kind) ? kFloorColour[size_t(kind)] : kFloorColour[0];
  mb.SetColorRGB(float(c[0] / 255.0), float(c[1] / 255.0), float(c[2] / 255.0));
}

// The floor texture or colour of the slab just built in PartMB.
void floorFinish(BuildContext& ctx, int16_t kind) {
  rm::MeshBuilder& mb = *ctx.PartMB;
  const bool texturesOn = ctx.cg()(CgSlot::NoTextures) != 1;
  int slot = 0;
  if (kind == int16_t(Kind::Porch)) {
    if (ctx.plan.TexOn(12) != 0 && !ctx.plan.TexName(12).isEmpty() && texturesOn) slot = 12;
  } else if (ctx.plan.TexOn(17) != 0 && texturesOn) {
    slot = floorSlot(kind);
    if (slot != 0 && ctx.plan.TexName(slot).isEmpty()) slot = 0;
  }
  const QString path = slot ? ctx.plan.TexName(slot) : QString();
  const int idx = slot && FileCheck(path) != 0 ? ctx.tex.txchk(path, ctx.skipped) : -1;
  if (idx < 0) {
    floorColour(mb, kind);
    return;
  }
  mb.SetTexture(ctx.tex.TexObj(idx));
  ctx.TexSize[size_t(slot)] = 1;
  for (int k = 0; k < mb.GetVertexCount(); ++k) {
    const rm::Vec3 p = mb.GetVertex(k);
    mb.SetTextureCoordinates(k, p.x / ctx.TexScale, 1 - p.z / ctx.TexScale);
  }
}

struct RoomValues {
  int16_t kind = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // canvas units
  int16_t x3 = 0, y3 = 0;
  RoomForm form = RoomForm::Deleted;
};

RoomValues readRoom(const BuildContext& ctx) {
  const Room room = hx::room(ctx.plan, ctx.CurFloor, ctx.CurStep);
  RoomValues r;
  r.kind = int16_t(room.kind);
  r.form = room.form;
  r.x1 = float(canvasFromPlan(room.x1)), r.y1 = float(canvasFromPlan(room.y1));
  r.x2 = float(canvasFromPlan(room.x2)), r.y2 = float(canvasFromPlan(room.y2));
  // The third corner counts in whole canvas units.
  r.x3 = canvasRounded(room.x3), r.y3 = canvasRounded(room.y3);
  return r;
}

// Base of the room's floor in canvas units (lowered for entrance, porch, shop).
float roomBase(const BuildContext& ctx, int16_t kind) {
  const double base = FloorBase(ctx.plan, ctx.CurFloor);
  return float(lowered(kind) ? base - ctx.canvasMm(ctx.StepDown) : base);
}

// The ceiling height in scene units above the ground.
float ceilingAt(const BuildContext& ctx, int16_t kind, float base) {
  const bool high = kind == int16_t(Kind::Entrance) || kind == int16_t(Kind::Shop);
  return float((double(base) + ctx.canvasMm(high ? kHighCeilingMm : kCeilingMm)) / 10.0);
}

void ceilingColour(rm::MeshBuilder& mb) { mb.SetColorRGB(kCeilingR, kCeilingG, kCeilingB); }
void groundSlabColour(rm::MeshBuilder& mb) { mb.SetColorRGB(kGroundSlabGrey, kGroundSlabGrey, kGroundSlabGrey); }

void triangleRoom(BuildContext& ctx, const RoomValues& r) {
  const float base = roomBase(ctx, r.kind);
  const float X1 = ctx.sx(r.x1), X2 = ctx.sx(r.x2), X3 = ctx.sx(r.x3);
  const float Y1 = ctx.sz(-r.y1), Y2 = ctx.sz(-r.y2), Y3 = ctx.sz(-r.y3);
  rm::MeshBuilder& house = *ctx.HouseMB;
  if (r.kind != int16_t(Kind::Stairs)) {
    const float top = float(base / 10.0);
    if (ctx.CurFloor == 1) Sankaku(ctx, X1, X2, X3, Y1, Y2, Y3, top, kSlab);
    else Sankaku(ctx, X1, X2, X3, Y1, Y2, Y3, top + kSlab, top);
    floorFinish(ctx, r.kind);
    house.AddMeshBuilder(*ctx.PartMB, 0);
    if (ctx.cg()(CgSlot::Ceilings) == 1 && hasCeiling(r.kind)) {
      const float c = ceilingAt(ctx, r.kind, base);
      ceilingColour(*Sankaku(ctx, X1, X2, X3, Y1, Y2, Y3, c + kSlab, c - kSlab));
      house.AddMeshBuilder(*ctx.PartMB, 0);
    }
  }
  if (ctx.CurFloor == 1) {
    groundSlabColour(*Sankaku(ctx, X1, X2, X3, Y1, Y2, Y3, 2 * kSlab, 0));
    house.AddMeshBuilder(*ctx.PartMB, 0);
  }
}

// A box of half sizes a, b, c moved to (x, y, z), in PartMB.
rm::MeshBuilder& box(BuildContext& ctx, float a, float b, float c, float x, float y, float z) {
  ctx.PartMB = rm::CreateMeshBuilder();
  rm::Cube(*ctx.PartMB, a, b, c);
  ctx.PartMB->Translate(x, y, z);
  return *ctx.PartMB;
}

void rectangleRoom(BuildContext& ctx, const RoomValues& r) {
  // A room without width or depth has no floor to show.
  if (r.x1 == r.x2 || r.y1 == r.y2) return;
  const float base = roomBase(ctx, r.kind);
  const float a = float((double(r.x2) - r.x1) / 20.0), c = float((double(r.y2) - r.y1) / 20.0);
  const float cx = float((double(r.x1) + r.x2) / 20.0 - ctx.OffX);
  const float cz = float(-(double(r.y1) + r.y2) / 20.0 - ctx.OffY);
  rm::MeshBuilder& house = *ctx.HouseMB;
  if (r.kind != int16_t(Kind::Stairs)) {
    if (ctx.CurFloor == 1) box(ctx, a, float(base / 20.0), c, cx, float(base / 20.0 + kSlab), cz);
    else box(ctx, a, kSlab, c, cx, float(base / 10.0 + kSlab), cz);
    floorFinish(ctx, r.kind);
    house.AddMeshBuilder(*ctx.PartMB, 0);
    if (ctx.cg()(CgSlot::Ceilings) == 1 && hasCeiling(r.kind)) {
      ceilingColour(box(ctx, a, kSlab, c, cx, ceilingAt(ctx, r.kind, base), cz));
      house.AddMeshBuilder(*ctx.PartMB, 0);
    }
  }
  if (ctx.CurFloor == 1) {
    groundSlabColour(box(ctx, a, kSlab, c, cx, kSlab, cz));
    house.AddMeshBuilder(*ctx.PartMB, 0);
  }
}

}  // namespace

void buildRoomRecord(BuildContext& ctx) {
  const RoomValues r = readRoom(ctx);
  if (r.form == RoomForm::Tread) {
    buildStairStep(ctx);
    return;
  }
  if (passedOver(r.kind, ctx.CurFloor)) return;
  if (r.form == RoomForm::Triangle) triangleRoom(ctx, r);
  else rectangleRoom(ctx, r);
}

void floorsPhase(BuildContext& ctx) {
  for (ctx.CurFloor = 1; ctx.CurFloor <= ctx.floors(); ++ctx.CurFloor) {
    const int f = ctx.CurFloor;
    const int records = roomCount(ctx.plan, f);
    ctx.caption(QString::number(f) + QStringLiteral("階の床・天井整理中"));
    if (records > 1 && ctx.progress) ctx.progress->range(1, records, 1);
    if (ctx.cg()(wallSlot(f)) == 0) continue;
    for (ctx.CurStep = 1; ctx.CurStep <= records; ++ctx.CurStep) {
      ctx.count(ctx.CurStep, records);
      // A deleted record ends the floor's rooms here.
      if (room(ctx.plan, f, ctx.CurStep).form == RoomForm::Deleted) break;
      trapPart(ctx, [&] { buildRoomRecord(ctx); });
    }
  }
}

}  // namespace hx::cg
