// The furniture of a floor from the rows of its registered CG symbols:
// planks (13), boxes (14) and upright sheets (16) between their two heights.
#include <utility>

#include "base/vb.h"
#include "cgbuild/scene/phases.h"
#include "platform/rm/primitives.h"

namespace hx::cg {

void Kigo(BuildContext& ctx) {
  const int f = ctx.CurFloor;
  const int n = ctx.plan.KigoElemCnt(f) - 1;
  if (n >= 2) {
    ctx.caption(QString::number(f) + QStringLiteral("階の什器整理中"));
    if (ctx.progress) ctx.progress->range(1, n, 1);
  }
  ctx.GroupMB = rm::CreateMeshBuilder();
  const int M = ctx.plan.ModuleLen;
  // Above floor 1 the base adds the beam height of the floor below.
  const int base = f == 1 ? foundationHeight(ctx.plan) : to16(foundationHeight(ctx.plan) + beamHeight(ctx.plan, f - 1));
  const double B = double(base) * 96 / M;
  const float r = ctx.colour(5, 0), g = ctx.colour(5, 1), b = ctx.colour(5, 2);
  for (int i = 1; i <= n; ++i) {
    ctx.count(i, n);
    const SymbolElem e = symbolElem(ctx.plan, f, i);
    if (e.kind != 13 && e.kind != 14 && e.kind != 16) continue;
    // Heights in mm are ten times the stored values; 32 bits hold every one.
    const int mm6 = e.f6 * 10, mm7 = e.f7 * 10;
    if (mm6 == 0 && mm7 == 0) continue;
    float H6 = float((mm6 * 96.0 / M + B) / 10), H7 = float((mm7 * 96.0 / M + B) / 10);
    double c1 = e.f1 / 10.0, c2 = e.f2 / 10.0, c3 = e.f3 / 10.0, c4 = e.f4 / 10.0;
    if (e.kind == 13 && c1 > c3) {
      std::swap(c1, c3);
      std::swap(c2, c4);
      std::swap(H6, H7);
    }
    const float x1 = ctx.sx(c1), z1 = ctx.sz(-c2), x2 = ctx.sx(c3), z2 = ctx.sz(-c4);
    ctx.PartMB = rm::CreateMeshBuilder();
    rm::MeshBuilder& mb = *ctx.PartMB;
    if (e.kind == 13) {
      const float s = z1 < z2 ? -1.0f : 1.0f;
      for (float d : {0.0f, 0.1f}) {
        mb.AddVertex(x1 + 0.1f, H6 - d, z1 - 0.1f * s);
        mb.AddVertex(x1 - 0.1f, H6 - d, z1 - 0.1f * s);
        mb.AddVertex(x2 - 0.1f, H7 - d, z2 + 0.1f * s);
        mb.AddVertex(x2 + 0.1f, H7 - d, z2 + 0.1f * s);
      }
    } else if (e.kind == 14) {
      for (float h : {H7, H6}) {
        mb.AddVertex(x1, h, z1);
        mb.AddVertex(x2, h, z1);
        mb.AddVertex(x2, h, z2);
        mb.AddVertex(x1, h, z2);
      }
    } else {
      const float top = H7 == H6 ? H6 + 0.1f : H7;
      for (float h : {H6, top}) {
        mb.AddVertex(x1 + 0.01f, h, z1 - 0.01f);
        mb.AddVertex(x1 - 0.01f, h, z1 + 0.01f);
        mb.AddVertex(x2 - 0.01f, h, z2 + 0.01f);
        mb.AddVertex(x2 + 0.01f, h, z2 - 0.01f);
      }
    }
    rm::AddBlockFaces2(mb);
    mb.GenerateNormals(0, 0, ctx.normals());
    mb.SetColorRGB(r, g, b);
    ctx.GroupMB->AddMeshBuilder(mb, 0);
  }
}

}  // namespace hx::cg
