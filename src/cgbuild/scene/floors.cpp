// Floors and ceilings: per shown floor, each room's floor slab in its kind's
// colour or floor texture, its ceiling plate, and on floor 1 a grey slab on
// the ground; tread records go to the stair steps.
#include <array>
#include <cmath>
#include <utility>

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

// What a room gets, by kind: its floor slab, ceiling, floor colour (0-255)
// and floor texture slot with the group switch that governs it.
enum class Slab { AtBase, Lowered, FloorOneOnly, None, PassedOver };
enum class Ceiling { None, Normal, High };
struct RoomFinish {
  Slab slab;
  Ceiling ceiling;
  std::array<int, 3> colour;
  int slot;   // 0 = none
  int group;  // TexOn entry of the slot
};

constexpr int kFloorGroup = 17, kPorchGroup = 12;
constexpr std::array<RoomFinish, 23> kFinish = {{
    {Slab::AtBase, Ceiling::Normal, {0, 0, 0}, 0, kFloorGroup},             // any other kind
    {Slab::AtBase, Ceiling::Normal, {204, 204, 255}, 152, kFloorGroup},     // 1 押入
    {Slab::AtBase, Ceiling::Normal, {204, 255, 153}, 153, kFloorGroup},     // 2 和室
    {Slab::AtBase, Ceiling::Normal, {255, 204, 51}, 154, kFloorGroup},      // 3 洋室
    {Slab::AtBase, Ceiling::Normal, {255, 255, 102}, 155, kFloorGroup},     // 4 台所
    {Slab::Lowered, Ceiling::High, {255, 153, 102}, 156, kFloorGroup},      // 5 玄関
    {Slab::Lowered, Ceiling::None, {203, 203, 203}, 12, kPorchGroup},       // 6 ポーチ
    {Slab::AtBase, Ceiling::Normal, {204, 153, 51}, 157, kFloorGroup},      // 7 広縁
    {Slab::AtBase, Ceiling::Normal, {204, 255, 255}, 158, kFloorGroup},     // 8 洗面
    {Slab::AtBase, Ceiling::Normal, {51, 255, 255}, 159, kFloorGroup},      // 9 浴室
    {Slab::AtBase, Ceiling::Normal, {102, 204, 255}, 160, kFloorGroup},     // 10 ＷＣ
    {Slab::AtBase, Ceiling::Normal, {204, 204, 51}, 161, kFloorGroup},      // 11 床間
    {Slab::None, Ceiling::None, {206, 255, 206}, 0, kFloorGroup},           // 12 階段
    {Slab::AtBase, Ceiling::Normal, {204, 153, 51}, 162, kFloorGroup},      // 13 廊下
    {Slab::AtBase, Ceiling::Normal, {153, 153, 204}, 163, kFloorGroup},     // 14 仏間
    {Slab::FloorOneOnly, Ceiling::None, {0, 255, 102}, 164, kFloorGroup},   // 15 吹抜
    {Slab::AtBase, Ceiling::Normal, {204, 102, 0}, 165, kFloorGroup},       // 16 板間
    {Slab::Lowered, Ceiling::High, {255, 153, 255}, 166, kFloorGroup},      // 17 店舗
    {Slab::AtBase, Ceiling::None, {153, 204, 204}, 167, kFloorGroup},       // 18 ベランダ
    {Slab::PassedOver, Ceiling::None, {51, 102, 204}, 0, kFloorGroup},      // 19 出窓
    {Slab::AtBase, Ceiling::Normal, {102, 153, 204}, 168, kFloorGroup},     // 20 事務所
    {Slab::AtBase, Ceiling::None, {0, 213, 200}, 169, kFloorGroup},         // 21 作業室
    {Slab::AtBase, Ceiling::Normal, {255, 204, 255}, 0, kFloorGroup},       // 22 その他
}};

const RoomFinish& finishOf(int16_t kind) { return kFinish[kind >= 1 && kind <= 22 ? size_t(kind) : 0]; }

bool passedOver(const RoomFinish& f, int floor) {
  switch (f.slab) {
    case Slab::PassedOver: return true;
    case Slab::FloorOneOnly: return floor >= 2;
    case Slab::AtBase:
    case Slab::Lowered:
    case Slab::None: return false;
  }
  return false;
}

void floorColour(rm::MeshBuilder& mb, const RoomFinish& f) {
  mb.SetColorRGB(float(f.colour[0] / 255.0), float(f.colour[1] / 255.0), float(f.colour[2] / 255.0));
}

// The floor texture or colour of the slab just built in PartMB.
void floorFinish(BuildContext& ctx, const RoomFinish& fin) {
  rm::MeshBuilder& mb = *ctx.PartMB;
  const bool on = ctx.cg()(CgSlot::NoTextures) != 1 && ctx.plan.TexOn(fin.group) != 0;
  const int slot = on && fin.slot != 0 && !ctx.plan.TexName(fin.slot).isEmpty() ? fin.slot : 0;
  const QString path = slot ? ctx.plan.TexName(slot) : QString();
  const int idx = slot && FileCheck(path) != 0 ? ctx.tex.txchk(path, ctx.skipped) : -1;
  if (idx < 0) {
    floorColour(mb, fin);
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
  const RoomFinish* fin = &kFinish[0];
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // canvas units
  int16_t x3 = 0, y3 = 0;
  RoomForm form = RoomForm::Deleted;
};

RoomValues readRoom(const BuildContext& ctx) {
  const Room room = hx::room(ctx.plan, ctx.CurFloor, ctx.CurStep);
  RoomValues r;
  r.kind = int16_t(room.kind);
  r.fin = &finishOf(r.kind);
  r.form = room.form;
  r.x1 = float(canvasFromPlan(room.x1)), r.y1 = float(canvasFromPlan(room.y1));
  r.x2 = float(canvasFromPlan(room.x2)), r.y2 = float(canvasFromPlan(room.y2));
  // The third corner counts in whole canvas units.
  r.x3 = canvasRounded(room.x3), r.y3 = canvasRounded(room.y3);
  return r;
}

// Base of the room's floor in canvas units (lowered for entrance, porch, shop).
float roomBase(const BuildContext& ctx, const RoomFinish& fin) {
  const double base = FloorBase(ctx.plan, ctx.CurFloor);
  return float(fin.slab == Slab::Lowered ? base - ctx.canvasMm(ctx.StepDown) : base);
}

// The ceiling height in scene units above the ground.
float ceilingAt(const BuildContext& ctx, const RoomFinish& fin, float base) {
  const bool high = fin.ceiling == Ceiling::High;
  return ctx.scene(double(base) + ctx.canvasMm(high ? kHighCeilingMm : kCeilingMm));
}

bool ceilingShown(const BuildContext& ctx, const RoomFinish& fin) {
  return ctx.cg()(CgSlot::Ceilings) == 1 && fin.ceiling != Ceiling::None;
}

void ceilingColour(rm::MeshBuilder& mb) { mb.SetColorRGB(kCeilingR, kCeilingG, kCeilingB); }
void groundSlabColour(rm::MeshBuilder& mb) { mb.SetColorRGB(kGroundSlabGrey, kGroundSlabGrey, kGroundSlabGrey); }

void triangleRoom(BuildContext& ctx, const RoomValues& r) {
  const float base = roomBase(ctx, *r.fin);
  const float X1 = ctx.sx(r.x1), X2 = ctx.sx(r.x2), X3 = ctx.sx(r.x3);
  const float Y1 = ctx.sz(-r.y1), Y2 = ctx.sz(-r.y2), Y3 = ctx.sz(-r.y3);
  rm::MeshBuilder& house = *ctx.HouseMB;
  if (r.fin->slab != Slab::None) {
    const float top = ctx.scene(base);
    if (ctx.CurFloor == 1) Sankaku(ctx, X1, X2, X3, Y1, Y2, Y3, top, kSlab);
    else Sankaku(ctx, X1, X2, X3, Y1, Y2, Y3, top + kSlab, top);
    floorFinish(ctx, *r.fin);
    house.AddMeshBuilder(std::move(*ctx.PartMB), 0);
    if (ceilingShown(ctx, *r.fin)) {
      const float c = ceilingAt(ctx, *r.fin, base);
      ceilingColour(*Sankaku(ctx, X1, X2, X3, Y1, Y2, Y3, c + kSlab, c - kSlab));
      house.AddMeshBuilder(std::move(*ctx.PartMB), 0);
    }
  }
  if (ctx.CurFloor == 1) {
    groundSlabColour(*Sankaku(ctx, X1, X2, X3, Y1, Y2, Y3, 2 * kSlab, 0));
    house.AddMeshBuilder(std::move(*ctx.PartMB), 0);
  }
}

// A box of half sizes a, b, c moved to (x, y, z), in PartMB.
rm::MeshBuilder& box(BuildContext& ctx, float a, float b, float c, float x, float y, float z) {
  ctx.PartMB = rm::CreateMeshBuilder();
  rm::Cube(*ctx.PartMB, a, b, c, ctx.normals());
  ctx.PartMB->Translate(x, y, z);
  return *ctx.PartMB;
}

void rectangleRoom(BuildContext& ctx, const RoomValues& r) {
  // A room without width or depth has no floor to show.
  if (r.x1 == r.x2 || r.y1 == r.y2) return;
  const float base = roomBase(ctx, *r.fin);
  const float a = float((double(r.x2) - r.x1) / 20.0), c = float((double(r.y2) - r.y1) / 20.0);
  const float cx = float((double(r.x1) + r.x2) / 20.0 - ctx.OffX);
  const float cz = float(-(double(r.y1) + r.y2) / 20.0 - ctx.OffY);
  rm::MeshBuilder& house = *ctx.HouseMB;
  if (r.fin->slab != Slab::None) {
    if (ctx.CurFloor == 1) box(ctx, a, float(base / 20.0), c, cx, float(base / 20.0 + kSlab), cz);
    else box(ctx, a, kSlab, c, cx, float(base / 10.0 + kSlab), cz);
    floorFinish(ctx, *r.fin);
    house.AddMeshBuilder(std::move(*ctx.PartMB), 0);
    if (ceilingShown(ctx, *r.fin)) {
      ceilingColour(box(ctx, a, kSlab, c, cx, ceilingAt(ctx, *r.fin, base), cz));
      house.AddMeshBuilder(std::move(*ctx.PartMB), 0);
    }
  }
  if (ctx.CurFloor == 1) {
    groundSlabColour(box(ctx, a, kSlab, c, cx, kSlab, cz));
    house.AddMeshBuilder(std::move(*ctx.PartMB), 0);
  }
}

}  // namespace

void buildRoomRecord(BuildContext& ctx) {
  const RoomValues r = readRoom(ctx);
  switch (r.form) {
    case RoomForm::Deleted: return;
    case RoomForm::Tread: buildStairStep(ctx); return;
    case RoomForm::Triangle:
      if (!passedOver(*r.fin, ctx.CurFloor)) triangleRoom(ctx, r);
      return;
    case RoomForm::Rect:
      if (!passedOver(*r.fin, ctx.CurFloor)) rectangleRoom(ctx, r);
      return;
  }
}

void floorsPhase(BuildContext& ctx) {
  for (ctx.CurFloor = 1; ctx.CurFloor <= ctx.floors(); ++ctx.CurFloor) {
    const int f = ctx.CurFloor;
    const int records = roomCount(ctx.plan, f);
    ctx.caption(QString::number(f) + QStringLiteral("階の床・天井整理中"));
    if (records > 1 && ctx.progress) ctx.progress->range(1, records, 1);
    if (!ctx.cg().walls(f)) continue;
    for (ctx.CurStep = 1; ctx.CurStep <= records; ++ctx.CurStep) {
      ctx.count(ctx.CurStep, records);
      // A deleted record ends the floor's rooms here.
      if (room(ctx.plan, f, ctx.CurStep).form == RoomForm::Deleted) break;
      trapPart(ctx, [&] { buildRoomRecord(ctx); });
    }
  }
}

}  // namespace hx::cg
