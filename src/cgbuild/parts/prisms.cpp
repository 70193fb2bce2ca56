// Strips, sloped strips, triangular slabs and corner-height panels: parts
// made of one outline raised into a block.
#include <array>
#include <cmath>
#include <vector>

#include "platform/rm/primitives.h"
#include "cgbuild/parts/partrules.h"
#include "cgbuild/parts/parts.h"

namespace hx::cg {

namespace {

// The four corners in order around the outline; the builders index them as 0-3.
struct Outline {
  std::array<float, 4> x{}, z{};
};

// The strip outline of the prisms in the frame at (X1, Y2).
Outline stripOutline(float X1, float X2, float Y1, float Y2, float AT) {
  // A point gives a square of half size AT. An axis-parallel segment overshoots each end by AT.
  // For a diagonal one, each corner is offset by the unit normal times AT, with no overshoot.
  Outline o;
  if (X1 == X2 && Y1 == Y2) {
    o.x = {-AT, -AT, AT, AT};
    o.z = {-AT, AT, AT, -AT};
  } else if (X1 == X2) {
    // For example, X1 = X2, Y1 = 0, Y2 = 100, AT = 5 gives z from 0 - 100 - 5 = -105 to 100 - 100
    // + 5 = 5, measured from Y2.
    const float lo = float(double(std::min(Y1, Y2)) - Y2 - AT), hi = float(double(std::max(Y1, Y2)) - Y2 + AT);
    o.x = {-AT, -AT, AT, AT};
    o.z = {lo, hi, hi, lo};
  } else if (Y1 == Y2) {
    const float lo = float(double(std::min(X1, X2)) - X1 - AT), hi = float(double(std::max(X1, X2)) - X1 + AT);
    o.x = {lo, hi, hi, lo};
    o.z = {AT, AT, -AT, -AT};
  } else {
    const double dx = double(X2) - X1, dz = double(Y2) - Y1, L = std::sqrt(dx * dx + dz * dz);
    const double nx = -dz / L * AT, nz = dx / L * AT;
    const double ax = 0, az = double(Y1) - Y2, bx = dx, bz = 0;
    o.x = {float(ax + nx), float(bx + nx), float(bx - nx), float(ax - nx)};
    o.z = {float(az + nz), float(bz + nz), float(bz - nz), float(az - nz)};
  }
  return o;
}

// Vertices 0-2 are the top triangle and 3-5 the bottom one; the three quads are the sides, and
// every face is double-sided.
void triangleFaces(rm::MeshBuilder& mb) {
  rm::AddFace2(mb, {0, 1, 2});
  rm::AddFace2(mb, {3, 4, 5});
  rm::AddFace2(mb, {0, 3, 4, 1});
  rm::AddFace2(mb, {1, 4, 5, 2});
  rm::AddFace2(mb, {2, 5, 3, 0});
}

// The part builder, refilled: the thousands of small parts of a scene then
// allocate next to nothing.
rm::MeshBuilderRef fresh(BuildContext& ctx) { return rm::refill(ctx.PartMB); }

// The corner-height panel outline: corners, and whether each corner lies at
// the (X1, Y1) end.
struct PanelOutline {
  Outline o;
  std::array<bool, 4> first{};
};

// Unlike stripOutline, the ends do not overshoot. The flags in first let Sikaku5 and Sikaku6 give
// each end its own heights.
PanelOutline panelOutline(float X1, float X2, float Y1, float Y2, float W) {
  PanelOutline p;
  if (X1 == X2 && Y1 == Y2) {
    p.o.x = {-W, -W, W, W};
    p.o.z = {-W, W, W, -W};
    p.first = {true, false, false, true};
  } else if (Y1 == Y2) {
    // For example, X1 = 100 and X2 = 0 give lo = -100 and hi = 0 with firstLow false, so corners 1
    // and 2 (x = 0, which is X1) belong to the first end.
    const float lo = float(double(std::min(X1, X2)) - X1), hi = float(double(std::max(X1, X2)) - X1);
    p.o.x = {lo, hi, hi, lo};
    // Since Y1 == Y2 here, these z values are simply +W and -W.
    p.o.z = {float(double(Y1) + W - Y2), float(double(Y1) + W - Y2), float(double(Y1) - W - Y2),
             float(double(Y1) - W - Y2)};
    const bool firstLow = X1 < X2;
    p.first = {firstLow, !firstLow, !firstLow, firstLow};
  } else if (X1 == X2) {
    const float lo = float(double(std::min(Y1, Y2)) - Y2), hi = float(double(std::max(Y1, Y2)) - Y2);
    p.o.x = {-W, -W, W, W};
    p.o.z = {lo, hi, hi, lo};
    const bool firstLow = Y1 < Y2;
    p.first = {firstLow, !firstLow, !firstLow, firstLow};
  } else {
    const double dx = double(X2) - X1, dz = double(Y2) - Y1, L = std::sqrt(dx * dx + dz * dz);
    const double nx = -dz / L * W, nz = dx / L * W;
    const double ax = 0, az = double(Y1) - Y2, bx = dx, bz = 0;
    p.o.x = {float(ax + nx), float(bx + nx), float(bx - nx), float(ax - nx)};
    p.o.z = {float(az + nz), float(bz + nz), float(bz - nz), float(az - nz)};
    p.first = {true, false, false, true};
  }
  return p;
}

}  // namespace

rm::MeshBuilderRef Sikaku(BuildContext& ctx, float X1, float X2, float Y1, float Y2, float h, float AT) {
  rm::MeshBuilderRef mb = fresh(ctx);
  const Outline o = stripOutline(X1, X2, Y1, Y2, AT);
  std::vector<float> xz;
  for (int i = 0; i < 4; ++i) xz.push_back(o.x[size_t(i)]), xz.push_back(o.z[size_t(i)]);
  // Passing the outline to FreeColumn gives the strip a y range from -h/2 to h/2.
  rm::FreeColumn(*mb, &xz, &xz, h, 0, ctx.normals());
  return mb;
}

rm::MeshBuilderRef Sikaku2(BuildContext& ctx, float X1, float X2, float Y1, float Y2, float& h1, float& h2,
                           float AT) {
  // Heights are pushed apart first, then exchanged on a vertical segment. Both changes reach the
  // caller. h1 goes to corners 0 and 3 and h2 to corners 1 and 2, with the bottom at y 0.
  pushTopsApart(X1, X2, Y1, Y2, AT, h1, h2);
  rm::MeshBuilderRef mb = fresh(ctx);
  if (X1 == X2 && Y1 != Y2) std::swap(h1, h2);
  const Outline o = stripOutline(X1, X2, Y1, Y2, AT);
  const float t[4] = {h1, h2, h2, h1};
  for (int i = 0; i < 4; ++i) mb->AddVertex(o.x[size_t(i)], t[i], o.z[size_t(i)]);
  for (int i = 0; i < 4; ++i) mb->AddVertex(o.x[size_t(i)], 0, o.z[size_t(i)]);
  rm::AddFace2(*mb, {0, 1, 2, 3});
  rm::AddFace2(*mb, {4, 5, 6, 7});
  rm::AddFace2(*mb, {0, 4, 5, 1});
  rm::AddFace2(*mb, {1, 5, 6, 2});
  rm::AddFace2(*mb, {3, 7, 6, 2});
  rm::AddFace2(*mb, {3, 7, 4, 0});
  mb->GenerateNormals(0, 0, ctx.normals());
  return mb;
}

rm::MeshBuilderRef Sankaku(BuildContext& ctx, float X1, float X2, float X3, float Y1, float Y2, float Y3, float h,
                           float AT) {
  rm::MeshBuilderRef mb = fresh(ctx);
  mb->AddVertex(X1, h, Y1);
  mb->AddVertex(X2, h, Y2);
  mb->AddVertex(X3, h, Y3);
  mb->AddVertex(X1, AT, Y1);
  mb->AddVertex(X2, AT, Y2);
  mb->AddVertex(X3, AT, Y3);
  triangleFaces(*mb);
  mb->GenerateNormals(0, 0, ctx.normals());
  return mb;
}

std::array<rm::Vec3, 6> sankaku2Corners(float X1, float X2, float X3, float Y1, float Y2, float Y3, float h1,
                                        float h2) {
  // The plate's upper face is 0.1 above the lower one: h1 = 3 gives 3.1. The first two corners
  // take h1 and the third takes h2.
  const float t1 = float(double(h1) + 0.1), t2 = float(double(h2) + 0.1);
  return {rm::Vec3{X1, t1, Y1}, {X2, t1, Y2}, {X3, t2, Y3}, {X1, h1, Y1}, {X2, h1, Y2}, {X3, h2, Y3}};
}

rm::MeshBuilderRef Sankaku2(BuildContext& ctx, float X1, float X2, float X3, float Y1, float Y2, float Y3, float h1,
                            float h2, float) {
  rm::MeshBuilderRef mb = fresh(ctx);
  for (const rm::Vec3& c : sankaku2Corners(X1, X2, X3, Y1, Y2, Y3, h1, h2)) mb->AddVertex(c.x, c.y, c.z);
  triangleFaces(*mb);
  mb->GenerateNormals(0, 0, ctx.normals());
  return mb;
}

std::array<rm::Vec3, 8> sikaku5Corners(float X1, float X2, float Y1, float Y2, float h1, float h2, float h3, float h4,
                                       float AT) {
  // h1 and h2 are copies here, so the push changes only the corners returned, not the caller's
  // values.
  pushTopsApart(X1, X2, Y1, Y2, AT, h1, h2);
  const PanelOutline p = panelOutline(X1, X2, Y1, Y2, AT);
  std::array<rm::Vec3, 8> c;
  for (size_t i = 0; i < 4; ++i) {
    // Corners 0-3 are the top and 4-7 the bottom, in the outline's order, as AddBlockFaces2
    // expects.
    c[i] = {p.o.x[i], p.first[i] ? h1 : h2, p.o.z[i]};
    c[i + 4] = {p.o.x[i], p.first[i] ? h3 : h4, p.o.z[i]};
  }
  return c;
}

rm::MeshBuilderRef Sikaku5(BuildContext& ctx, float X1, float X2, float Y1, float Y2, float h1, float h2, float h3,
                           float h4, float AT) {
  rm::MeshBuilderRef mb = fresh(ctx);
  // Vertices come only from sikaku5Corners, so a part built here matches one copied by those
  // corners.
  for (const rm::Vec3& c : sikaku5Corners(X1, X2, Y1, Y2, h1, h2, h3, h4, AT)) mb->AddVertex(c.x, c.y, c.z);
  rm::AddBlockFaces2(*mb);
  mb->GenerateNormals(0, 0, ctx.normals());
  return mb;
}

std::array<rm::Vec3, 8> sikaku6Corners(float X1, float X2, float Y1, float Y2, float AT, float h3, float h4,
                                       float CB) {
  // A half width of AT / 2 makes the slab AT wide; its top is its underside raised by CB.
  const PanelOutline p = panelOutline(X1, X2, Y1, Y2, AT / 2);
  std::array<rm::Vec3, 8> c;
  for (size_t i = 0; i < 4; ++i) {
    const float b = p.first[i] ? h3 : h4;
    c[i] = {p.o.x[i], float(double(b) + CB), p.o.z[i]};
    c[i + 4] = {p.o.x[i], b, p.o.z[i]};
  }
  return c;
}

rm::MeshBuilderRef Sikaku6(BuildContext& ctx, float X1, float X2, float Y1, float Y2, float AT, float, float h3,
                           float h4, float CB) {
  rm::MeshBuilderRef mb = fresh(ctx);
  for (const rm::Vec3& c : sikaku6Corners(X1, X2, Y1, Y2, AT, h3, h4, CB)) mb->AddVertex(c.x, c.y, c.z);
  rm::AddBlockFaces2(*mb);
  mb->GenerateNormals(0, 0, ctx.normals());
  return mb;
}

}  // namespace hx::cg
