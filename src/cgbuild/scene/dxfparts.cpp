// The 3D-DXF parts placed as CG panels of a floor: each part file is read,
// its faces scaled from drawing units to the plan, turned to the panel's
// orientation, set into the panel's box, lifted to its bottom height and
// coloured, two-sided, into ctx.GroupMB (emptied first).
#include <algorithm>
#include <cmath>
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

// The bar runs in hundredths of a panel's step: the faces of a large part
// move it through its step, not only the count beside it.
constexpr int BarSteps = 100;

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

// Each face goes straight into the group, seen from both sides. A builder
// per face merged into the group cost more than the reading.
class SceneSink : public dxf::PartSink {
 public:
  // `bound`: the faces the file can hold (none known: 0); the bar's step is
  // the panel's.
  SceneSink(BuildContext& ctx, const Placement& pl, size_t bound)
      : ctx_(ctx), pl_(pl), group_(*ctx.GroupMB), bound_(bound), barFrom_(BarSteps * (ctx.CurStep + 1)) {}

  void face(const dxf::PartFace& f) override {
    // The clock is asked when the reader polls, every few hundred pairs.
    ++count_;
    rm::Vec3 v[4];
    for (size_t j = 0; j < 4; ++j) v[j] = vertex(f.x[j], f.y[j], f.z[j]);
    const bool tri = v[3].x == v[2].x && v[3].y == v[2].y && v[3].z == v[2].z;
    uint32_t colour;
    if (f.coloured) {
      const dxf::Rgb c = dxf::DxfColorLookup(dxf::colourNumber16(f.colourNo));
      colour = rm::packRgba(single(c.r / 255.0), single(c.g / 255.0), single(c.b / 255.0), 1);
    } else {
      // Faces without a colour number take the furniture colour.
      colour = rm::packRgba(ctx_.colour(5, 0), ctx_.colour(5, 1), ctx_.colour(5, 2), 1);
    }
    group_.AddTwoSidedFace(std::span<const rm::Vec3>(v, tri ? 3 : 4), colour);
  }

  bool poll() override {
    // The face count goes with the build's pumps, not per face.
    if (!ctx_.pumps.due()) return true;
    if (ctx_.progress) {
      ctx_.progress->count(QString::number(count_));
      if (bound_ > 0) ctx_.progress->value(barFrom_ + int(BarSteps * std::min(size_t(count_), bound_) / bound_));
    }
    ctx_.pumps.pump();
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
  int32_t count_ = 0;
  rm::MeshBuilder& group_;
  size_t bound_;
  int barFrom_;
};

// Counts the part `file` as not built and names it with why, for the
// build's box; called while its failure is handled.
void partNotRead(BuildContext& ctx, const QString& file) {
  ++ctx.skipped.parts;
  try {
    throw;
  } catch (const FileTooLong& e) {
    ctx.skipped.unreadParts << fileTooLongLine(e.host);
  } catch (const FileRefused& e) {
    // A read that failed names its file too: only 31037 is no file.
    ctx.skipped.unreadParts << (e.code() == err::LoadFromFile
                                    ? notAFileLine(e.file)
                                    : QStringLiteral("ファイル %1 を読み込めませんでした。").arg(e.file));
  } catch (const VbError&) {
    ctx.skipped.unreadParts << QStringLiteral("ファイル %1 を読み込めませんでした。").arg(hostPath(file));
  }
}

// One part; a file that cannot be read is counted, an empty one gives nothing.
void buildPart(BuildContext& ctx, const CgPanel& panel) {
  const Placement pl = placementOf(panel, ctx.plan.ModuleLen);
  const QString floor = QString::number(ctx.CurFloor);
  ctx.caption(floor + QStringLiteral("階 ") + PathFile(panel.file) + QStringLiteral(" 取込中"));
  // One open for both passes, by the bounded read: a part past its bound,
  // by its own account or by what it gives, is refused before any face of
  // it goes into the scene, and the build's box names it.
  std::optional<FileSource> file;
  size_t faces = 0;
  try {
    file.emplace(panel.file, dxf::PartMaxBytes);
    // Room for every face the file can hold, at once: a large part otherwise
    // moves the group's lists again and again as they fill, into fresh
    // memory. The count reads the whole part: the step's pump runs between
    // its chunks.
    faces = dxf::faceBound(*file, [&ctx] {
      if (ctx.pumps.due()) ctx.pumps.pump();
    });
    file->rewind();
  } catch (const VbError&) {
    partNotRead(ctx, panel.file);
    return;
  }
  rm::MeshBuilder& group = *ctx.GroupMB;
  try {
    group.Reserve(4 * faces, 8 * faces, 2 * faces, true);
  } catch (const std::exception&) {
    // No room asked for: the lists grow as the faces come.
  }
  // A part the second pass cannot read to its end (it grew past its bound
  // since the count) leaves none of its faces, as the first pass would.
  const int32_t vertices = group.GetVertexCount(), normals = group.GetNormalCount(), built = group.GetFaceCount();
  try {
    SceneSink sink(ctx, pl, faces);
    dxf::PartReader reader(*file);
    reader.read(sink);
    ctx.skipped.faces += reader.skipped();
  } catch (const VbError&) {
    group.truncate(vertices, normals, built);
    partNotRead(ctx, panel.file);
  } catch (...) {
    group.truncate(vertices, normals, built);
    throw;
  }
}

}  // namespace

void DXFbild(BuildContext& ctx) {
  const int f = ctx.CurFloor;
  const int count = cgPanelCount(ctx.plan, f);
  // An empty group even for an empty floor: the caller merges whatever is
  // there. The group of the last phase is refilled, so a large part finds
  // its room already there.
  rm::refill(ctx.GroupMB);
  if (count <= 0) return;
  const QString floor = QString::number(f);
  ctx.caption(floor + QStringLiteral("階3DDXF確認中"));
  if (ctx.progress) ctx.progress->range(BarSteps, BarSteps * (count + 1), BarSteps);
  const int last = std::min(count, MaxCgPanels);
  for (ctx.CurStep = 0; ctx.CurStep <= last; ++ctx.CurStep) {
    if (ctx.pumps.due()) {
      if (ctx.progress) ctx.progress->value(BarSteps * (ctx.CurStep + 1));
      ctx.pumps.pump();
    }
    const CgPanel panel = cgPanel(ctx.plan, f, ctx.CurStep);
    if (panel.kind != PanelKind::Dxf) continue;
    trapPart(ctx, [&] { buildPart(ctx, panel); });
  }
}

}  // namespace hx::cg
