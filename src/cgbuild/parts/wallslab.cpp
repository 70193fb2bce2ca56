// Textured wall slabs: two halves along the wall axis, each showing the
// inner-wall texture of the room on its side or the floor's outer wall, ends
// shortened and capped where the wall ends in the open.
#include <array>
#include <cmath>
#include <vector>

#include "base/paths.h"
#include "platform/rm/primitives.h"
#include "cgbuild/parts/partrules.h"
#include "cgbuild/parts/parts.h"

namespace hx::cg {

namespace {

constexpr float kShorten = 0.05f;   // scene units an end loses when a room lies beside the wall
constexpr int16_t kStairs = 12, kCorridor = 13;

enum class Slab { Sloped, OuterRight, Level };  // Sikaku3, Sikaku7, Sikaku4
enum class Run { Point, AlongZ, AlongX, Slanted };

struct P2 {
  float x = 0, z = 0;
  P2 operator+(P2 o) const { return {x + o.x, z + o.z}; }
  P2 operator-(P2 o) const { return {x - o.x, z - o.z}; }
};
P2 mid(P2 a, P2 b) { return {float((double(a.x) + b.x) / 2), float((double(a.z) + b.z) / 2)}; }

struct Input {
  float X1, X2, Y1, Y2, AT, POX, POH, POY;
  Run run;
};

Run runOf(float X1, float X2, float Y1, float Y2) {
  if (X1 == X2 && Y1 == Y2) return Run::Point;
  if (X1 == X2) return Run::AlongZ;
  if (Y1 == Y2) return Run::AlongX;
  return Run::Slanted;
}

struct Footprint {
  P2 A, B, C, D;
};

Footprint footprint(const Input& in) {
  const float AT = in.AT;
  switch (in.run) {
    case Run::Point:
      return {{-AT, -AT}, {-AT, AT}, {AT, AT}, {AT, -AT}};
    case Run::AlongZ: {
      const float lo = float(double(std::min(in.Y1, in.Y2)) - in.Y2 - AT);
      const float hi = float(double(std::max(in.Y1, in.Y2)) - in.Y2 + AT);
      return {{-AT, lo}, {-AT, hi}, {AT, hi}, {AT, lo}};
    }
    case Run::AlongX: {
      const float lo = float(double(std::min(in.X1, in.X2)) - in.X1 - AT);
      const float hi = float(double(std::max(in.X1, in.X2)) - in.X1 + AT);
      return {{lo, AT}, {hi, AT}, {hi, -AT}, {lo, -AT}};
    }
    case Run::Slanted: {
      const double dx = double(in.X2) - in.X1, dz = double(in.Y2) - in.Y1, L = std::sqrt(dx * dx + dz * dz);
      const P2 N{float(-dz * AT / L), float(dx * AT / L)};
      const P2 W1{0, float(double(in.Y1) - in.Y2)}, W2{float(dx), 0};
      return {W1 + N, W2 + N, W2 - N, W1 - N};
    }
  }
  return {};
}

// Room probes in canvas units: the two sides and one unit beyond each end.
struct Probes {
  P2 S1, S2, R1p, R1m, R2p, R2m;
};

Probes probes(const Input& in) {
  float px, pz, ex, ez, qx, qz;
  const float X1 = in.X1, X2 = in.X2, Y1 = in.Y1, Y2 = in.Y2;
  if (X1 == X2) px = -1, pz = 1, ex = 0, ez = Y1 < Y2 ? 1.f : -1.f, qx = 1, qz = 0;
  else if (Y1 == Y2) px = 1, pz = 1, ex = X1 < X2 ? 1.f : -1.f, ez = 0, qx = 0, qz = 1;
  else if (X1 < X2 && Y1 < Y2) px = -2, pz = 1, ex = 1, ez = 1, qx = 0, qz = -1;
  else if (X1 < X2) px = 2, pz = 1, ex = 1, ez = -1, qx = 0, qz = 1;
  else if (Y1 < Y2) px = -2, pz = -1, ex = -1, ez = 1, qx = 0, qz = -1;
  else px = 2, pz = -1, ex = -1, ez = -1, qx = 0, qz = 1;
  const float mx = float((double(X1) + X2) / 2), mz = float((double(Y1) + Y2) / 2);
  Probes p;
  p.S1 = {10 * mx + px, 10 * mz + pz};
  p.S2 = {10 * mx - px, 10 * mz - pz};
  p.R1p = {10 * X1 - ex + qx, 10 * Y1 - ez + qz};
  p.R1m = {10 * X1 - ex - qx, 10 * Y1 - ez - qz};
  p.R2p = {10 * X2 + ex + qx, 10 * Y2 + ez + qz};
  p.R2m = {10 * X2 + ex - qx, 10 * Y2 + ez - qz};
  return p;
}

int16_t kindAt(const BuildContext& ctx, P2 p) { return HYchk(ctx, p.x, p.z); }

// The inner-wall slot of a room kind (0 = none).
int innerWallSlot(int16_t K) {
  if (K >= 1 && K <= 5) return K + 135;
  if (K >= 7 && K <= 11) return K + 134;
  if (K >= 13 && K <= 17) return K + 133;
  if (K == 20) return 151;
  return 0;
}

// The picture of a face by its room kind; empty for the plain wall colour.
QString faceFile(BuildContext& ctx, int16_t K, int& slot) {
  slot = -1;
  if (ctx.cg()(CgSlot::NoTextures) == 1) return {};
  if (K != 0) {
    if (ctx.plan.TexOn(16) == 0) return {};
    const int s = innerWallSlot(K);
    if (s == 0 || ctx.plan.TexName(s).isEmpty()) return {};
    slot = s;
    return ctx.plan.TexName(s);
  }
  const int outer = ctx.CurFloor - 1;
  if (outer < 0 || outer > 4 || ctx.plan.TexOn(outer) == 0 || ctx.plan.TexName(outer).isEmpty()) return {};
  slot = outer;
  return ctx.plan.TexName(outer);
}

// Texture coordinates of a piece: points P3, P2, P0, P1, each with its two
// vertices (the one u is taken from first).
void faceCoordinates(rm::MeshBuilder& mb, const Input& in, float T, const std::array<int, 8>& order) {
  const bool slanted = in.run == Run::Slanted;
  double k = 1;
  if (slanted) {
    const rm::Vec3 a = mb.GetVertex(order[0]), b = mb.GetVertex(order[2]);
    const double g = std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.z - b.z) * (a.z - b.z));
    const double dx = std::abs(double(a.x) - b.x);
    k = dx != 0 ? g / dx : 1;
  }
  for (int p = 0; p < 4; ++p) {
    const bool firstPair = p < 2;  // P3 and P2
    const rm::Vec3 first = mb.GetVertex(order[size_t(2 * p)]);
    double u;
    if (!slanted) {
      u = (double(first.x) + first.z) / T;
      if (!firstPair) u = 1 - u;
    } else {
      u = first.x * k / T;
      const bool flip = firstPair ? in.X1 > in.X2 : in.X1 < in.X2;
      if (flip) u = 1 - u;
    }
    for (int j = 0; j < 2; ++j) {
      const int idx = order[size_t(2 * p + j)];
      mb.SetTextureCoordinates(idx, float(u), float(1 - mb.GetVertex(idx).y / double(T)));
    }
  }
}

void dress(BuildContext& ctx, rm::MeshBuilder& mb, const Input& in, int16_t K, const std::array<int, 8>& order) {
  int slot = -1;
  const QString file = faceFile(ctx, K, slot);
  const int idx = (file.isEmpty() || FileCheck(file) == 0) ? -1 : ctx.tex.txchk(file, ctx.skipped);
  // A piece without vertices (no height) takes the colour: there is nothing to map.
  if (idx < 0 || mb.GetVertexCount() < 8) {
    mb.SetColorRGB(ctx.colour(3, 0), ctx.colour(3, 1), ctx.colour(3, 2));
    return;
  }
  mb.SetTexture(ctx.tex.TexObj(idx));
  if (slot >= 0) ctx.TexSize[size_t(slot)] = 1;
  faceCoordinates(mb, in, float(TexScale(ctx.plan.ModuleLen)), order);
}

constexpr std::array<int, 8> kSlabOrder = {7, 3, 2, 6, 4, 0, 1, 5};
constexpr std::array<int, 8> kColumnOrder = {7, 6, 4, 5, 1, 0, 2, 3};

// One piece: the outline raised to the slab's heights (tops at the A–D end
// at h1, at the B–C end at h2), or centred on its height for the level slab.
rm::MeshBuilderRef piece(Slab v, const std::array<P2, 4>& P, const std::array<bool, 4>& adEnd, float h1, float h2,
                         float h, rm::NormalsMemo* memo) {
  rm::MeshBuilderRef mb = rm::CreateMeshBuilder();
  if (v == Slab::Level) {
    std::vector<float> xz;
    for (const P2& p : P) xz.push_back(p.x), xz.push_back(p.z);
    rm::FreeColumn(*mb, &xz, &xz, h, 0, memo);
    return mb;
  }
  for (size_t i = 0; i < 4; ++i) mb->AddVertex(P[i].x, adEnd[i] ? h1 : h2, P[i].z);
  for (size_t i = 0; i < 4; ++i) mb->AddVertex(P[i].x, 0, P[i].z);
  rm::AddFace2(*mb, {0, 1, 2, 3});
  rm::AddFace2(*mb, {4, 5, 6, 7});
  rm::AddFace2(*mb, {0, 4, 5, 1});
  rm::AddFace2(*mb, {1, 5, 6, 2});
  rm::AddFace2(*mb, {2, 6, 7, 3});
  rm::AddFace2(*mb, {3, 7, 4, 0});
  mb->GenerateNormals(0, 0, memo);
  return mb;
}

rm::MeshBuilderRef buildSlab(BuildContext& ctx, Slab v, const Input& in, float& h1, float& h2, float h) {
  if (v != Slab::Level) pushTopsApart(in.X1, in.X2, in.Y1, in.Y2, in.AT, h1, h2);
  ctx.PartMB = rm::CreateMeshBuilder();
  rm::MeshBuilder& out = *ctx.PartMB;
  if (v != Slab::Level && in.run == Run::AlongZ) SwapV(h1, h2);
  Footprint f = footprint(in);
  const Probes pr = probes(in);
  int16_t K1 = kindAt(ctx, pr.S1), K2 = kindAt(ctx, pr.S2);
  if (v == Slab::Sloped) {
    if (K1 == kStairs) K1 = kCorridor;
    if (K2 == kStairs) K2 = kCorridor;
  }
  P2 d{0, 0};
  if (K1 != 0 || K2 != 0) {
    if (f.A.z == f.B.z) d = {f.A.x < f.B.x ? kShorten : -kShorten, 0};
    else if (f.A.x == f.B.x) d = {0, f.A.z < f.B.z ? kShorten : -kShorten};
    f.A = f.A + d, f.D = f.D + d, f.B = f.B - d, f.C = f.C - d;
  }
  int16_t kAB = K1, kDC = K2;
  if (v == Slab::OuterRight) {
    const bool reversed = (in.run == Run::AlongZ && in.Y1 > in.Y2) || (in.run == Run::AlongX && in.X1 > in.X2);
    if (reversed) kAB = 0;
    if (!(in.run == Run::Point || reversed)) kDC = 0;
  }
  const std::array<int, 8>& order = v == Slab::Level ? kColumnOrder : kSlabOrder;
  auto place = [&](const std::array<P2, 4>& P, const std::array<bool, 4>& ad, int16_t K) {
    rm::MeshBuilderRef mb = piece(v, P, ad, h1, h2, h, ctx.normals());
    mb->Translate(in.POX, in.POH, in.POY);
    dress(ctx, *mb, in, K, order);
    // The piece is this build's alone: its faces move in.
    out.AddMeshBuilder(std::move(*mb), 0);
  };
  const P2 mAD = mid(f.A, f.D), mBC = mid(f.B, f.C);
  place({f.A, f.B, mBC, mAD}, {true, false, false, true}, kAB);
  place({mAD, mBC, f.C, f.D}, {true, false, false, true}, kDC);
  if (v == Slab::Sloped) {
    rm::MeshBuilderRef line = rm::CreateMeshBuilder();
    line->AddVertex(f.A.x, h1 + kMarkLift, f.A.z);
    line->AddVertex(f.B.x, h2 + kMarkLift, f.B.z);
    line->AddVertex(f.C.x, h2 + kMarkLift, f.C.z);
    line->AddVertex(f.D.x, h1 + kMarkLift, f.D.z);
    rm::AddFace2(*line, {0, 1, 2, 3});
    line->GenerateNormals(0, 0, ctx.normals());
    line->SetColorRGB(kMarkGrey, kMarkGrey, kMarkGrey);
    line->Translate(in.POX, in.POH, in.POY);
    out.AddMeshBuilder(std::move(*line), 0);
  }
  if (d.x == 0 && d.z == 0) return ctx.PartMB;
  // Each cap is probed beyond the end it closes: the A–D end lies at the lower
  // x (along x) or lower z (along z, or a point).
  const bool adAtEnd1 = in.run == Run::AlongX ? in.X1 < in.X2 : in.Y1 < in.Y2;
  const P2 adP = adAtEnd1 ? pr.R1p : pr.R2p, adM = adAtEnd1 ? pr.R1m : pr.R2m;
  const P2 bcP = adAtEnd1 ? pr.R2p : pr.R1p, bcM = adAtEnd1 ? pr.R2m : pr.R1m;
  if (kindAt(ctx, adP) == 0 && kindAt(ctx, adM) == 0)
    place({f.A - d, f.A, f.D, f.D - d}, {true, true, true, true}, 0);
  if (kindAt(ctx, bcP) == 0 && kindAt(ctx, bcM) == 0)
    place({f.B, f.B + d, f.C + d, f.C}, {false, false, false, false}, 0);
  return ctx.PartMB;
}

}  // namespace

rm::MeshBuilderRef Sikaku3(BuildContext& ctx, float X1, float X2, float Y1, float Y2, float& h1, float& h2, float AT,
                           float POX, float POH, float POY) {
  const Input in{X1, X2, Y1, Y2, AT, POX, POH, POY, runOf(X1, X2, Y1, Y2)};
  return buildSlab(ctx, Slab::Sloped, in, h1, h2, 0);
}

rm::MeshBuilderRef Sikaku7(BuildContext& ctx, float X1, float X2, float Y1, float Y2, float& h1, float& h2, float AT,
                           float POX, float POH, float POY) {
  const Input in{X1, X2, Y1, Y2, AT, POX, POH, POY, runOf(X1, X2, Y1, Y2)};
  return buildSlab(ctx, Slab::OuterRight, in, h1, h2, 0);
}

rm::MeshBuilderRef Sikaku4(BuildContext& ctx, float X1, float X2, float Y1, float Y2, float h, float AT, float POX,
                           float POH, float POY) {
  // A slab without height has nothing to show (and no vertices to texture).
  if (!(h > 0)) {
    ctx.PartMB = rm::CreateMeshBuilder();
    return ctx.PartMB;
  }
  const Input in{X1, X2, Y1, Y2, AT, POX, POH, POY, runOf(X1, X2, Y1, Y2)};
  float h1 = h, h2 = h;
  return buildSlab(ctx, Slab::Level, in, h1, h2, h);
}

}  // namespace hx::cg
