/*
 * Builds standard shapes into a mesh builder. The face helpers either give each face a new zero
 * normal shared by its corners (flat) or use per-vertex normals by index (curved). Each primitive
 * empties or checks the builder, lays its vertices out in a fixed index pattern, joins them by
 * those indices and ends with GenerateNormals to fill the zero normals. Spline resamples a
 * polyline with closed cubic splines, and Rotate turns a builder's vertices and normals about an
 * axis.
 */
#include "platform/rm/primitives.h"

#include <cmath>

#include "base/vb.h"

namespace hx::rm {

namespace {

// Used in place of a zero radius so that a ring's vertices stay apart and its side faces keep an
// area.
const float kTinyRadius = 0.00001f;
const double kTwoPi = 6.2831852;  // the angle step of the primitives, not 2*pi to full precision
const double kPi = 3.1415926;

// Report text of Prism and Sphere when the builder already has vertices.
const QString& notEmptyText() {
  static const QString t =
      QStringLiteral("このプロシージャはメッシュビルダが頂点を持たない空の状態で実行してください。");
  return t;
}

// cos and sin of the i-th of n steps round the circle, as floats.
void ring(int i, int n, float& c, float& s) {
  // For i = 1 and n = 4, th is about pi/2, giving c near 0 and s near 1.
  const double th = double(i) / double(n) * kTwoPi;
  c = float(std::cos(th));
  s = float(std::sin(th));
}

// The top and bottom caps of a ring of n vertex pairs (top 2i, bottom 2i+1),
// each with one normal of its own for the generation to fill.
void addRingCaps(MeshBuilder& mb, int n, bool top, bool bottom) {
  // The top cap walks the even (top) vertices backward and the bottom cap the odd ones forward, so
  // the two caps face opposite ways; one normal per cap keeps each cap flat.
  if (top) {
    const int32_t p = mb.AddNormal(0, 0, 0);
    Face f = mb.CreateFace();
    for (int i = n - 1; i >= 0; --i) f.AddVertexAndNormalIndexed(2 * i, p);
  }
  if (bottom) {
    const int32_t p = mb.AddNormal(0, 0, 0);
    Face f = mb.CreateFace();
    for (int i = 0; i < n; ++i) f.AddVertexAndNormalIndexed(2 * i + 1, p);
  }
}

// Indices must fit in 16 bits: a cylinder of n = 16384 checks 32769 and raises Overflow.
void checkIndex16(int64_t largest) {
  if (largest > 32767) raise(err::Overflow, "primitive too large");
}

}  // namespace

// ---- faces ----

int32_t AddFace(MeshBuilder& mb, std::span<const int32_t> v) {
  // One new zero normal shared by every corner keeps the face flat until GenerateNormals fills it.
  const int32_t p = mb.AddNormal(0, 0, 0);
  return mb.CreateFace(v, p);
}

// Returns the index of the reversed face, the second one added.
int32_t AddFace2(MeshBuilder& mb, std::span<const int32_t> v) {
  AddFace(mb, v);
  const int32_t p2 = mb.AddNormal(0, 0, 0);
  return mb.CreateFace(v, p2, true);
}

// The normal index equals the vertex index, so the builder needs a normal for each vertex
// beforehand; faces sharing a vertex then share its normal and shade smoothly.
int32_t AddCurvedFace(MeshBuilder& mb, const std::vector<int32_t>& v) {
  Face f = mb.CreateFace();
  for (int32_t i : v) f.AddVertexAndNormalIndexed(i, i);
  return mb.GetFaceCount() - 1;
}

// Front corners use normal 2i and back corners 2i+1, so each vertex needs two normals.
int32_t AddCurvedFace2(MeshBuilder& mb, const std::vector<int32_t>& v) {
  Face f = mb.CreateFace();
  for (int32_t i : v) f.AddVertexAndNormalIndexed(i, 2 * i);
  Face f2 = mb.CreateFace();
  for (auto it = v.rbegin(); it != v.rend(); ++it) f2.AddVertexAndNormalIndexed(*it, 2 * *it + 1);
  return mb.GetFaceCount() - 1;
}

// Expects at least eight vertices, 0 to 3 at one end and 4 to 7 at the other in matching order;
// each side is added both ways round.
void AddBlockFaces2(MeshBuilder& mb) {
  AddFace2(mb, {0, 1, 2, 3});
  AddFace2(mb, {4, 5, 6, 7});
  AddFace2(mb, {0, 4, 5, 1});
  AddFace2(mb, {1, 5, 6, 2});
  AddFace2(mb, {2, 6, 7, 3});
  AddFace2(mb, {3, 7, 4, 0});
}

// ---- primitives ----

void Cylinder(MeshBuilder& mb, int16_t n, float r1, float r2, float h, NormalsMemo* memo) {
  mb.Empty();
  // Both radii zero leave the builder empty.
  if (r1 == 0 && r2 == 0) return;
  // The largest index is a normal: 2n side normals plus two cap normals end at 2n+1.
  checkIndex16(2 * int64_t(n) + 1);
  float rt = std::abs(r1), rb = std::abs(r2);
  // A negative radius builds its ring at the absolute size but, like zero, gets no cap, since
  // addRingCaps is told r > 0.
  if (rt == 0) rt = kTinyRadius;
  if (rb == 0) rb = kTinyRadius;
  const float top = float(h / 2.0), bottom = float(-h / 2.0);
  for (int i = 0; i < n; ++i) {
    float c, s;
    ring(i, n, c, s);
    // Vertex 2i is on the top ring and 2i+1 below it, each with a normal of the same index for
    // AddCurvedFace.
    mb.AddVertex(rt * c, top, rt * s);
    mb.AddNormal(0, 0, 0);
    mb.AddVertex(rb * c, bottom, rb * s);
    mb.AddNormal(0, 0, 0);
  }
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    // j wraps to 0 and closes the ring: for n = 3 and i = 2 the quad is {5, 4, 0, 1}.
    AddCurvedFace(mb, {2 * i + 1, 2 * i, 2 * j, 2 * j + 1});
  }
  addRingCaps(mb, n, r1 > 0, r2 > 0);
  // The memo lets repeated cylinders of one size reuse their normals.
  mb.GenerateNormals(0, 0, memo);
}

void Cube(MeshBuilder& mb, float r1) {
  // Zero sizes are replaced by r1 below, giving a cube of half-edge r1.
  float r2 = 0, r3 = 0;
  Cube(mb, r1, r2, r3);
}

void Cube(MeshBuilder& mb, float r1, float& r2, float& r3, NormalsMemo* memo) {
  mb.Empty();
  // r2 and r3 are written back, so the caller sees the sizes used.
  if (r2 == 0) r2 = r1;
  if (r3 == 0) r3 = r1;
  // Vertices 0 to 3 lie at z = -r3 and 4 to 7 at z = +r3, in the same x, y order.
  mb.AddVertex(r1, r2, -r3);
  mb.AddVertex(r1, -r2, -r3);
  mb.AddVertex(-r1, -r2, -r3);
  mb.AddVertex(-r1, r2, -r3);
  mb.AddVertex(r1, r2, r3);
  mb.AddVertex(r1, -r2, r3);
  mb.AddVertex(-r1, -r2, r3);
  mb.AddVertex(-r1, r2, r3);
  AddFace(mb, {0, 1, 2, 3});
  AddFace(mb, {3, 2, 6, 7});
  AddFace(mb, {7, 6, 5, 4});
  AddFace(mb, {4, 5, 1, 0});
  AddFace(mb, {0, 3, 7, 4});
  AddFace(mb, {1, 5, 6, 2});
  mb.GenerateNormals(0, 0, memo);
}

void Prism(MeshBuilder& mb, int16_t n, float r1, float r2, float h, const Report& report) {
  // Unlike Cylinder, Prism leaves a builder that has vertices unchanged and only reports.
  if (mb.GetVertexCount() > 0) {
    if (report) report(notEmptyText(), QStringLiteral("d3dPrism"));
    return;
  }
  if (r1 == 0 && r2 == 0) return;
  checkIndex16(2 * int64_t(n) + 1);
  const float f = std::abs(r1), g = std::abs(r2);
  const float top = float(h / 2.0), bottom = float(-h / 2.0);
  // Both radii non-zero: a frustum laid out as in Cylinder, but with a flat normal per side.
  if (f > 0 && g > 0) {
    for (int i = 0; i < n; ++i) {
      float c, s;
      ring(i, n, c, s);
      mb.AddVertex(f * c, top, f * s);
      mb.AddVertex(g * c, bottom, g * s);
    }
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      AddFace(mb, {2 * i + 1, 2 * i, 2 * j, 2 * j + 1});
    }
    addRingCaps(mb, n, r1 > 0, r2 > 0);
  } else {
    // One radius zero: a pyramid with its apex as vertex 0 at the other end and the ring as
    // vertices 1 to n.
    if (g > 0) {
      mb.AddVertex(0, top, 0);
      for (int i = 0; i < n; ++i) {
        float c, s;
        ring(i, n, c, s);
        mb.AddVertex(g * c, bottom, g * s);
      }
    } else {
      mb.AddVertex(0, bottom, 0);
      for (int i = 0; i < n; ++i) {
        float c, s;
        ring(i, n, c, s);
        // Negating z while the apex moves below gives the other case's layout turned half a turn
        // about the x axis, so the same corner order keeps the same winding relative to the solid.
        mb.AddVertex(f * c, top, -f * s);
      }
    }
    for (int i = 0; i < n; ++i) {
      const int k = (i + 1) % n;
      AddFace(mb, {i + 1, 0, k + 1});
    }
    // Caps the ring with vertices 1 to n in order; a non-zero radius that is negative leaves it
    // open.
    if (r1 > 0 || r2 > 0) {
      const int32_t p = mb.AddNormal(0, 0, 0);
      Face face = mb.CreateFace();
      for (int i = 1; i <= n; ++i) face.AddVertexAndNormalIndexed(i, p);
    }
  }
  mb.GenerateNormals(0, 0);
}

void Sphere(MeshBuilder& mb, int16_t n, float r1, float& r2, float& r3, float spanAngle, const Report& report) {
  if (mb.GetVertexCount() > 0) {
    if (report) report(notEmptyText(), QStringLiteral("d3dSphere"));
    return;
  }
  // m is n/2 rounded by roundEven; an m of 0 raises DivByZero.
  const int m = int(roundEven(n / 2.0));
  if (m == 0) raise(err::DivByZero, "sphere of fewer than 2 sides");
  // There are at most n(m-1)+2 vertices, so n*m+2 bounds every index.
  checkIndex16(int64_t(n) * m + 2);
  if (r2 == 0) r2 = r1;
  if (r3 == 0) r3 = r1;
  // A zero span becomes 4 radians, more than the pi any ring reaches, so no ring stops early.
  const double span = spanAngle == 0 ? 4.0 : std::abs(double(spanAngle));
  // Vertex 0 is the top pole; vertex 1 is moved below once the last ring is known.
  mb.AddVertex(0, r2, 0);
  mb.AddVertex(0, 0, 0);
  int K = m - 1, e = m;
  // Ring i lies at angle phi = i*pi/m from the top and takes vertices 2 + n(i-1) onward.
  for (int i = 1; i <= m - 1; ++i) {
    const float phi = float(i * kPi / m);
    const float y = r2 * float(std::cos(phi));
    const float s = float(std::sin(phi));
    for (int j = 0; j < n; ++j) {
      const float lambda = float(j * kPi / m);
      mb.AddVertex(s * r1 * float(std::cos(lambda)), y, s * r3 * float(std::sin(lambda)));
    }
    // The first ring at or past the span is kept and ends the loop: for n = 8, m = 4 and span 1.0,
    // ring 2 (phi about 1.57) is the last, so K = e = 2.
    if (phi >= span) {
      K = i, e = i;
      break;
    }
  }
  // Vertex 1 goes onto the axis at the height of ring e; for a full sphere e = m and cos(pi) puts
  // it at -r2, the bottom pole.
  mb.SetVertex(1, 0, r2 * float(std::cos(float(e * kPi / m))), 0);
  const int32_t vc = mb.GetVertexCount();
  // One normal per vertex, so the curved faces can use vertex indices as normal indices.
  for (int32_t i = 0; i < vc; ++i) mb.AddNormal(0, 0, 0);
  // Fan from the top pole to the first ring, vertices 2 to n+1.
  for (int w = 0; w < n; ++w) AddCurvedFace(mb, {0, ((w + 1) % n) + 2, w + 2});
  for (int j = 1; j <= K - 1; ++j)
    for (int w = 0; w < n; ++w) {
      // a and b are neighbours on ring j+1, and a-n and b-n the same places on ring j.
      const int a = n * j + w + 2, b = n * j + ((w + 1) % n) + 2;
      AddCurvedFace(mb, {a, a - n, b - n, b});
    }
  // g + 2 is the first vertex of ring K, the last ring built.
  const int g = n * (K - 1);
  // A positive span closes the last ring with one flat polygon, a zero span fans it to vertex 1,
  // and a negative span leaves it open.
  if (spanAngle > 0) {
    std::vector<int32_t> last;
    for (int v = g + 2; v <= g + n + 1; ++v) last.push_back(v);
    AddFace(mb, last);
  } else if (spanAngle == 0) {
    for (int v = 0; v < n; ++v) AddCurvedFace(mb, {g + v + 2, g + ((v + 1) % n) + 2, 1});
  }
  mb.GenerateNormals(0, 0);
}

void Rotator(MeshBuilder& mb, int16_t n, const std::vector<float>& xyData, float creaseAngle,
             const std::vector<uint32_t>* colorData) {
  mb.Empty();
  int c = int(xyData.size() / 2);
  bool closed = false;
  if (c < 1) raise(err::Subscript, "profile without points");
  // A negative last x marks a closed profile, and that point is dropped.
  if (xyData[size_t(2 * c - 2)] < 0) closed = true, --c;
  // A last point equal to the first also closes the profile and is dropped, when more than one
  // point remains.
  if (c >= 1 && xyData[0] == xyData[size_t(2 * c - 2)] && xyData[1] == xyData[size_t(2 * c - 1)] && c > 1)
    closed = true, --c;
  checkIndex16(int64_t(n) * c);
  for (int e = 0; e < c; ++e) {
    float r = xyData[size_t(2 * e)];
    // Ring e takes vertices n*e to n*e + n - 1, and a zero radius uses kTinyRadius so the ring
    // keeps its size.
    if (r == 0) r = kTinyRadius;
    const float y = xyData[size_t(2 * e + 1)];
    for (int l = 0; l < n; ++l) {
      float cs, sn;
      ring(l, n, cs, sn);
      mb.AddVertex(r * cs, y, r * sn);
    }
  }
  // A closed profile gets one more band, joining the last ring back to the first through o = 0.
  const int bands = closed ? c : c - 1;
  for (int g = 0; g < bands; ++g) {
    const int o = (g + 1) % c;
    for (int l = 0; l < n; ++l) {
      const int t = (l + 1) % n;
      const int32_t face = AddFace(mb, {n * g + l, n * g + t, n * o + t, n * o + l});
      if (colorData) {
        // Colours go one per band, shared by its n faces; the list needs an entry for every band.
        if (size_t(g) >= colorData->size()) raise(err::Subscript, "colour list too short");
        mb.GetFace(face).SetColor((*colorData)[size_t(g)]);
      }
    }
  }
  // 3 is UseCreaseAngle together with Precompact.
  mb.GenerateNormals(creaseAngle, 3);
}

void FreeColumn(MeshBuilder& mb, const std::vector<float>* xzData1, const std::vector<float>* xzData2, float h,
                float creaseAngle, NormalsMemo* memo) {
  // Either outline given alone serves as both top and bottom.
  if (!xzData1 && !xzData2) raise(err::Subscript, "no outline");
  const std::vector<float>& a = xzData1 ? *xzData1 : *xzData2;
  const std::vector<float>& b = xzData2 ? *xzData2 : *xzData1;
  // Points, without a last point that repeats the first.
  auto count = [](const std::vector<float>& d) {
    int c = int(d.size() / 2);
    // A last point equal to the first is dropped, so 4 points closing the loop count as 3.
    if (c >= 2 && d[0] == d[size_t(2 * c - 2)] && d[1] == d[size_t(2 * c - 1)]) --c;
    return c;
  };
  const int c1 = count(a), c2 = count(b);
  mb.Empty();
  // A zero height leaves the builder empty, after the outlines are counted.
  if (h == 0) return;
  const float top = float(h / 2.0), bottom = float(-h / 2.0);
  auto x = [](const std::vector<float>& d, int i) {
    if (size_t(2 * i + 1) >= d.size()) raise(err::Subscript, "outline too short");
    return d[size_t(2 * i)];
  };
  auto z = [](const std::vector<float>& d, int i) {
    if (size_t(2 * i + 1) >= d.size()) raise(err::Subscript, "outline too short");
    return d[size_t(2 * i + 1)];
  };
  // A one-point top: the apex is vertex 0, the bottom outline is vertices 1 to c2, the sides fan
  // to the apex and the base is listed backward.
  if (c1 == 1) {
    checkIndex16(c2);
    mb.AddVertex(x(a, 0), top, z(a, 0));
    for (int i = 0; i < c2; ++i) mb.AddVertex(x(b, i), bottom, z(b, i));
    for (int i = 0; i < c2; ++i) AddFace(mb, {i + 1, (i + 1) % c2 + 1, 0});
    std::vector<int32_t> base;
    for (int i = c2; i >= 1; --i) base.push_back(i);
    AddFace(mb, base);
  } else if (c2 == 1) {
    checkIndex16(c1);
    mb.AddVertex(x(b, 0), bottom, z(b, 0));
    for (int i = 0; i < c1; ++i) mb.AddVertex(x(a, i), top, z(a, i));
    for (int i = 0; i < c1; ++i) AddFace(mb, {(i + 1) % c1 + 1, i + 1, 0});
    std::vector<int32_t> cap;
    for (int i = 1; i <= c1; ++i) cap.push_back(i);
    AddFace(mb, cap);
  } else {
    // Both outlines are read with c1 points: a shorter bottom raises, and extra bottom points are
    // ignored.
    checkIndex16(2 * int64_t(c1) + 1);
    // Top point i is vertex 2i and bottom point i is vertex 2i+1.
    for (int i = 0; i < c1; ++i) {
      mb.AddVertex(x(a, i), top, z(a, i));
      mb.AddVertex(x(b, i), bottom, z(b, i));
    }
    for (int i = 0; i < c1; ++i) {
      const int k = (i + 1) % c1;
      AddFace(mb, {2 * i, 2 * i + 1, 2 * k + 1, 2 * k});
    }
    std::vector<int32_t> cap, base;
    for (int i = 0; i < c1; ++i) cap.push_back(2 * i);
    // The base runs backward so it faces the opposite way to the cap.
    for (int i = c1 - 1; i >= 0; --i) base.push_back(2 * i + 1);
    AddFace(mb, cap);
    AddFace(mb, base);
  }
  mb.GenerateNormals(creaseAngle, 3, memo);
}

void Plot(MeshBuilder& mb, const std::vector<std::vector<float>>& d, int32_t iXOrg, int32_t iYOrg, bool bCurved,
          bool bOneSide) {
  mb.Empty();
  const int w = int(d.size());
  // The row count comes from the first column; a shorter later column raises.
  const int rows = w ? int(d[0].size()) : 0;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < w; ++i) {
      if (size_t(j) >= d[size_t(i)].size()) raise(err::Subscript, "height table not rectangular");
      // Grid point (i, j) is vertex i + w*j, placed at x = i - iXOrg and z = j - iYOrg with its
      // height as y.
      mb.AddVertex(float(i - iXOrg), d[size_t(i)][size_t(j)], float(j - iYOrg));
      // Curved grids add one normal per vertex, or two when two-sided, matching AddCurvedFace and
      // AddCurvedFace2.
      if (bCurved) {
        mb.AddNormal(0, 0, 0);
        if (!bOneSide) mb.AddNormal(0, 0, 0);
      }
    }
  for (int j = 0; j < rows - 1; ++j)
    for (int i = 0; i < w - 1; ++i) {
      const int k = i + w * j;
      // The cell at corner k: k, the point a row on, its neighbour, then k+1.
      const std::vector<int32_t> q{k, k + w, k + w + 1, k + 1};
      if (bCurved)
        bOneSide ? AddCurvedFace(mb, q) : AddCurvedFace2(mb, q);
      else
        bOneSide ? AddFace(mb, q) : AddFace2(mb, q);
    }
  mb.GenerateNormals(0, 0);
}

namespace {

// Solves for the knot coefficients z of a closed cubic spline through (t[i], y[i]) over L
// segments; the cyclic system is eliminated as tridiagonal, with w carrying its corner column, and
// z[0] equals z[L].
std::vector<float> splineTable(const std::vector<float>& t, const std::vector<float>& y, int L) {
  const size_t sl = static_cast<size_t>(L) + 1;
  std::vector<float> h(sl), w(sl), d(sl), z(sl);
  for (int i = 0; i <= L - 1; ++i) {
    h[i] = t[i + 1] - t[i];
    // Two consecutive equal points give a zero chord and raise.
    if (h[i] == 0) raise(err::DivByZero, "two equal points in a spline");
    w[i] = (y[i + 1] - y[i]) / h[i];
  }
  // Closed spline: the slope after the last segment is that of the first.
  w[L] = w[0];
  for (int i = 1; i <= L - 1; ++i) d[i] = 2 * (t[i + 1] - t[i - 1]);
  d[L] = 2 * (h[L - 1] + h[0]);
  for (int i = 1; i <= L; ++i) z[i] = w[i] - w[i - 1];
  // From here w is the column that couples the shared end unknown to the rest, non-zero only in
  // rows 1, L-1 and L.
  w[1] = h[0];
  w[L - 1] = h[L - 1];
  w[L] = d[L];
  for (int i = 2; i <= L - 2; ++i) w[i] = 0;
  // Forward elimination down the diagonal, carrying the coupling column along.
  for (int i = 1; i <= L - 1; ++i) {
    const float q = h[i] / d[i];
    z[i + 1] -= z[i] * q;
    d[i + 1] -= h[i] * q;
    w[i + 1] -= w[i] * q;
  }
  w[0] = w[L];
  z[0] = z[L];
  // Back substitution from row L-2 to row 0 writes each unknown in terms of the shared end value.
  for (int i = L - 2; i >= 0; --i) {
    const float q = h[i] / d[i + 1];
    z[i] -= z[i + 1] * q;
    w[i] -= w[i + 1] * q;
  }
  // Row 0 gives the shared end value q, and the rest follow from it.
  const float q = z[0] / w[0];
  z[0] = q;
  z[L] = q;
  for (int i = 1; i <= L - 1; ++i) z[i] = (z[i] - w[i] * q) / d[i];
  return z;
}

float splineValue(const std::vector<float>& t, const std::vector<float>& y, const std::vector<float>& z, int L,
                  float s) {
  // Binary search for the first knot not below s, then one step back, so t[i] <= s <= t[i+1]; s =
  // 0 gives i = 0 and returns y[0].
  int i = 0, j = L;
  while (i < j) {
    const int k = (i + j) / 2;
    if (t[k] < s)
      i = k + 1;
    else
      j = k;
  }
  if (i > 0) --i;
  const float h = t[i + 1] - t[i];
  const float e = s - t[i];
  // The cubic of segment i in nested form, e being the distance into the segment.
  return e * (((z[i + 1] - z[i]) * e / h + 3 * z[i]) * e + (y[i + 1] - y[i]) / h - (2 * z[i] + z[i + 1]) * h) +
         y[i];
}

}  // namespace

std::vector<float> Spline(const std::vector<float>& aData, int16_t n) {
  // The input is x, y pairs, and the parameter t is the running chord length, so (0,0), (3,4)
  // gives t = {0, 5}.
  const int N = int(aData.size() / 2);
  if (N < 2) raise(err::Subscript, "a spline needs two points");
  const size_t sn = static_cast<size_t>(N);
  std::vector<float> x(sn), y(sn), t(sn);
  for (int i = 0; i < N; ++i) x[i] = aData[size_t(2 * i)], y[i] = aData[size_t(2 * i + 1)];
  t[0] = 0;
  for (int i = 1; i < N; ++i)
    t[i] = t[i - 1] + std::sqrt((x[i] - x[i - 1]) * (x[i] - x[i - 1]) + (y[i] - y[i - 1]) * (y[i] - y[i - 1]));
  // At least two samples, spaced evenly in t from 0 to the whole length; x and y are splined
  // separately.
  const int np = std::max<int>(n, 2);
  const float step = t[N - 1] / float(np - 1);
  const std::vector<float> zx = splineTable(t, x, N - 1), zy = splineTable(t, y, N - 1);
  std::vector<float> out(size_t(2 * np));
  for (int i = 0; i < np; ++i) {
    const float s = float(i) * step;
    out[size_t(2 * i)] = splineValue(t, x, zx, N - 1, s);
    out[size_t(2 * i + 1)] = splineValue(t, y, zy, N - 1, s);
  }
  return out;
}


void Rotate(MeshBuilder& mb, float ax, float ay, float az, float theta) {
  const Vec3 k = normalized({ax, ay, az});
  // An axis whose normalized length is zero leaves the builder unchanged.
  if (length(k) == 0) return;
  for (int32_t i = 0; i < mb.GetVertexCount(); ++i) {
    const Vec3 p = rotateAbout(mb.GetVertex(i), k, theta);
    mb.SetVertex(i, p.x, p.y, p.z);
  }
  // Normals turn with the vertices so the shading follows; the faces keep their indices.
  for (int32_t i = 0; i < mb.GetNormalCount(); ++i) {
    const Vec3 p = rotateAbout(mb.GetNormal(i), k, theta);
    mb.SetNormal(i, p.x, p.y, p.z);
  }
}

}  // namespace hx::rm
