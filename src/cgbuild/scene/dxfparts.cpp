// The 3D-DXF parts placed as CG panels of a floor: each part file is read,
// its faces scaled from drawing units to the plan, turned to the panel's
// orientation, set into the panel's box, lifted to its bottom height and
// coloured, two-sided, into ctx.GroupMB (emptied first).
#include <QElapsedTimer>
#include <cmath>
#include <cstring>
#include <optional>

#include "base/fileio.h"
#include "base/paths.h"
#include "base/vb.h"
#include "cgbuild/scene/phases.h"
#include "cgbuild/scene/scenebuild.h"
#include "dxf/colours.h"
#include "dxf/partreader.h"
#include "platform/rm/primitives.h"

namespace hx::cg {

namespace {

// Window events and the face count are passed on at this pace, not per face.
constexpr qint64 PumpMs = 50;
// As GenerateNormals: a sum of unit face normals shorter than this is the
// two sides of a face cancelling up to rounding, not a direction.
constexpr float kCancelledSum = 1e-3f;

// Where a panel puts its part, in canvas units.
struct Placement {
  int turn = 0;       // quarter turns; 3 for any value outside 0-2
  double K = 0;       // canvas units per drawing unit
  double H = 0;       // bottom height
  double p1x = 0, p1y = 0, p2x = 0, p2y = 0;  // the box corners
  double mx = 0, my = 0, mz = 0;              // the part's smallest x, y, z
};

Placement placementOf(const CgPanel& p, int moduleLen) {
  Placement pl;
  const double n = roundEven(p.f[5]);
  pl.turn = p.dxfTurn();
  // The scale takes the four low digits of field 5 (tenths of mm per unit).
  const double scale = std::fmod(n, 10000.0) / 10;
  pl.K = canvasFromMm(scale, moduleLen);
  pl.H = canvasPerMm(moduleLen) * p.f[10];
  pl.p1x = single(p.f[1] / 10.0);
  pl.p1y = single(p.f[2] / 10.0);
  pl.p2x = single(p.f[3] / 10.0);
  pl.p2y = single(p.f[4] / 10.0);
  pl.mx = single(p.f[6] / 10.0);
  pl.my = single(p.f[7] / 10.0);
  pl.mz = single(p.f[8] / 10.0);
  return pl;
}

// The normal of a face from its corners in this order, as GenerateNormals
// takes it: the sum of the fan's cross products from the first corner.
rm::Vec3 fanNormal(const rm::Vec3* p, const int* order, size_t n) {
  rm::Vec3 sum;
  const rm::Vec3 p0 = p[order[0]];
  for (size_t i = 1; i + 1 < n; ++i) sum += rm::cross(p[order[i]] - p0, p[order[i + 1]] - p0);
  return rm::normalized(sum);
}

bool sameBits(const rm::Vec3& a, const rm::Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each face goes straight into the group, built in both windings so it is
// seen from both sides, with the vertices, normals and colour a builder of
// that face alone would get from GenerateNormals and hand on in a merge.
// A builder per face merged into the group cost more than the reading.
class SceneSink : public dxf::PartSink {
 public:
  SceneSink(BuildContext& ctx, const Placement& pl) : ctx_(ctx), pl_(pl), group_(*ctx.GroupMB) { clock_.start(); }

  void face(const dxf::PartFace& f) override {
    // The clock is asked when the reader polls, every few hundred pairs.
    ++count_;
    rm::Vec3 v[4];
    for (size_t j = 0; j < 4; ++j) v[j] = vertex(f.x[j], f.y[j], f.z[j]);
    const bool tri = v[3].x == v[2].x && v[3].y == v[2].y && v[3].z == v[2].z;
    const size_t n = tri ? 3 : 4;
    static constexpr int front[4] = {0, 1, 2, 3}, backTri[3] = {2, 1, 0}, backQuad[4] = {3, 2, 1, 0};
    const int* back = tri ? backTri : backQuad;
    // Both faces hold every vertex: a vertex's sum is the two face normals,
    // which cancel unless the face is bent; then each side keeps its own.
    const rm::Vec3 fn[2] = {fanNormal(v, front, n), fanNormal(v, back, n)};
    rm::Vec3 sum;
    sum += fn[0];
    sum += fn[1];
    const bool cancels = !(rm::length(sum) > kCancelledSum);
    const rm::Vec3 n0 = cancels ? fn[0] : rm::normalized(sum), n1 = cancels ? fn[1] : n0;
    uint32_t colour;
    if (f.coloured) {
      const dxf::Rgb c = dxf::DxfColorLookup(dxf::colourNumber16(f.colourNo));
      colour = rm::packRgba(single(c.r / 255.0), single(c.g / 255.0), single(c.b / 255.0), 1);
    } else {
      // Faces without a colour number take the furniture colour.
      colour = rm::packRgba(ctx_.colour(5, 0), ctx_.colour(5, 1), ctx_.colour(5, 2), 1);
    }

    rm::MeshBuilder& g = group_;
    const int32_t vOff = g.GetVertexCount(), nOff = g.GetNormalCount();
    for (size_t j = 0; j < n; ++j) g.AddVertex(v[j].x, v[j].y, v[j].z);
    for (size_t j = 0; j < n; ++j) g.AddNormal(n0.x, n0.y, n0.z);
    // A vertex shares its normal entry with the other side when the two are
    // the very same bits.
    const bool shared = sameBits(n0, n1);
    if (!shared)
      for (size_t j = 0; j < n; ++j) g.AddNormal(n1.x, n1.y, n1.z);
    const int32_t first = g.CreateFace().index();
    g.CreateFace();
    rm::FaceData& a = g.faceData(first);
    rm::FaceData& b = g.faceData(first + 1);
    a.colour = b.colour = colour;
    a.material.reset(), b.material.reset(), a.texture.reset(), b.texture.reset();
    for (size_t j = 0; j < n; ++j) a.corners.push_back({vOff + int32_t(j), nOff + int32_t(j)});
    for (size_t i = 0; i < n; ++i) {
      const int32_t k = back[i];
      b.corners.push_back({vOff + k, shared ? nOff + k : nOff + int32_t(n + i)});
    }
  }

  bool poll() override {
    if (clock_.elapsed() - lastPump_ < PumpMs) return true;
    lastPump_ = clock_.elapsed();
    if (ctx_.progress) ctx_.progress->count(QString::number(count_));
    ctx_.pump();
    return true;
  }

 private:
  // A corner in drawing units as a scene vertex.
  rm::Vec3 vertex(double u, double v, double w) const {
    const double du = (u - pl_.mx) * pl_.K, dv = (v - pl_.my) * pl_.K, dw = (w - pl_.mz) * pl_.K;
    double px = 0, py = 0;
    switch (pl_.turn) {
      case 0: px = pl_.p1x + du, py = pl_.p2y - dv; break;
      case 1: px = pl_.p2x - dv, py = pl_.p2y - du; break;
      case 2: px = pl_.p2x - du, py = pl_.p1y + dv; break;
      default: px = pl_.p1x + dv, py = pl_.p1y + du; break;
    }
    const double h = dw + pl_.H;
    return {ctx_.sx(px), BuildContext::scene(h), ctx_.sz(-py)};
  }

  BuildContext& ctx_;
  Placement pl_;
  QElapsedTimer clock_;
  qint64 lastPump_ = -PumpMs;
  int32_t count_ = 0;
  rm::MeshBuilder& group_;
};

// One part; a file that cannot be read is counted, an empty one gives nothing.
void buildPart(BuildContext& ctx, const CgPanel& panel) {
  const Placement pl = placementOf(panel, ctx.plan.ModuleLen);
  const QString floor = QString::number(ctx.CurFloor);
  ctx.caption(floor + QStringLiteral("階 ") + PathFile(panel.file) + QStringLiteral(" 取込中"));
  std::optional<FileSource> file;
  try {
    file.emplace(panel.file);
  } catch (const VbError&) {
    ++ctx.skipped.parts;
    return;
  }
  // Room for every face the file can hold, at once: a large part otherwise
  // moves the group's lists again and again as they fill, into fresh memory.
  try {
    FileSource counting(panel.file);
    const size_t faces = dxf::faceBound(counting);
    ctx.GroupMB->Reserve(4 * faces, 8 * faces, 2 * faces, true);
  } catch (const std::exception&) {
    // No room asked for: the lists grow as the faces come.
  }
  SceneSink sink(ctx, pl);
  dxf::PartReader reader(*file);
  reader.read(sink);
  ctx.skipped.faces += reader.skipped();
}

}  // namespace

void DXFbild(BuildContext& ctx) {
  const int f = ctx.CurFloor;
  const int count = cgPanelCount(ctx.plan, f);
  // An empty group even for an empty floor: the caller merges whatever is
  // there. The group of the last phase is filled again when nobody else
  // holds it, so a large part finds its room already there.
  if (ctx.GroupMB && ctx.GroupMB.use_count() == 1)
    ctx.GroupMB->reset();
  else
    ctx.GroupMB = rm::CreateMeshBuilder();
  if (count <= 0) return;
  const QString floor = QString::number(f);
  ctx.caption(floor + QStringLiteral("階3DDXF確認中"));
  if (ctx.progress) ctx.progress->range(1, count + 1, 1);
  QElapsedTimer clock;
  clock.start();
  qint64 lastPump = -PumpMs;
  const int last = std::min(count, MaxCgPanels);
  for (ctx.CurStep = 0; ctx.CurStep <= last; ++ctx.CurStep) {
    if (clock.elapsed() - lastPump >= PumpMs) {
      lastPump = clock.elapsed();
      if (ctx.progress) ctx.progress->value(ctx.CurStep + 1);
      ctx.pump();
    }
    const CgPanel panel = cgPanel(ctx.plan, f, ctx.CurStep);
    if (panel.kind != PanelKind::Dxf) continue;
    trapPart(ctx, [&] { buildPart(ctx, panel); });
  }
}

}  // namespace hx::cg
