// The mesh primitives of the part builders, with the vertex and face orders
// the builders' callers rely on.
#include "cgbuild/parts/meshprims.h"

#include <cmath>

#include "base/vb.h"

namespace hx::cg {

namespace {
const double kTwoPi = 6.2831852;  // the angle step of the primitives
const float kTinyRadius = 0.00001f;

// Every vertex of the face shares one zero normal; the real normals come from the GenerateNormals
// call that follows. The returned index is the count minus 1, which is right because the face was
// just appended.
int32_t addFaceV(rm::MeshBuilder& mb, const std::vector<int32_t>& v) {
  const int32_t p = mb.AddNormal(0, 0, 0);
  rm::Face f = mb.CreateFace();
  for (int32_t i : v) f.AddVertexAndNormalIndexed(i, p);
  return mb.GetFaceCount() - 1;
}
}  // namespace

int32_t AddFace(rm::MeshBuilder& mb, std::initializer_list<int32_t> v) { return addFaceV(mb, std::vector<int32_t>(v)); }

// Reversing the order gives the back face; the forward face's index is the returned value minus 1.
int32_t AddFace2(rm::MeshBuilder& mb, std::initializer_list<int32_t> v) {
  std::vector<int32_t> fw(v);
  addFaceV(mb, fw);
  return addFaceV(mb, std::vector<int32_t>(fw.rbegin(), fw.rend()));
}

// Vertices 0-3 lie at z = -c and 4-7 at z = +c. b and c are references, so a 0 replaced by a is
// seen by the caller.
void Cube(rm::MeshBuilder& mb, float a, float& b, float& c) {
  mb.Empty();
  if (b == 0) b = a;
  if (c == 0) c = a;
  mb.AddVertex(a, b, -c);
  mb.AddVertex(a, -b, -c);
  mb.AddVertex(-a, -b, -c);
  mb.AddVertex(-a, b, -c);
  mb.AddVertex(a, b, c);
  mb.AddVertex(a, -b, c);
  mb.AddVertex(-a, -b, c);
  mb.AddVertex(-a, b, c);
  AddFace(mb, {0, 1, 2, 3});
  AddFace(mb, {3, 2, 6, 7});
  AddFace(mb, {7, 6, 5, 4});
  AddFace(mb, {4, 5, 1, 0});
  AddFace(mb, {0, 3, 7, 4});
  AddFace(mb, {1, 5, 6, 2});
  mb.GenerateNormals(0, 0);
}

void FreeColumn(rm::MeshBuilder& mb, const std::vector<float>& outline, float h, float creaseAngle) {
  mb.Empty();
  if (h == 0) return;
  int n = int(outline.size() / 2);
  // A closing point that repeats the first is dropped: five points whose last equals the first
  // give a four-sided prism.
  if (n >= 2 && outline[0] == outline[size_t(2 * n - 2)] && outline[1] == outline[size_t(2 * n - 1)]) --n;
  const float top = float(h / 2.0), bottom = float(-h / 2.0);
  // Vertex 2i is on the top and 2i + 1 on the bottom, and the side faces rely on this pairing.
  for (int i = 0; i < n; ++i) {
    mb.AddVertex(outline[size_t(2 * i)], top, outline[size_t(2 * i + 1)]);
    mb.AddVertex(outline[size_t(2 * i)], bottom, outline[size_t(2 * i + 1)]);
  }
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    AddFace(mb, {2 * i, 2 * i + 1, 2 * j + 1, 2 * j});
  }
  std::vector<int32_t> topFace, bottomFace;
  for (int i = 0; i < n; ++i) topFace.push_back(2 * i);
  // The bottom face is listed in reverse order so that it faces away from the top.
  for (int i = n - 1; i >= 0; --i) bottomFace.push_back(2 * i + 1);
  addFaceV(mb, topFace);
  addFaceV(mb, bottomFace);
  mb.GenerateNormals(creaseAngle, 3);
}

void Cylinder(rm::MeshBuilder& mb, int16_t n, float r1, float r2, float h) {
  mb.Empty();
  if (r1 == 0 && r2 == 0) return;
  // A zero radius becomes kTinyRadius, so that end keeps its ring of vertices while its cap is
  // left out below.
  const float rt = r1 == 0 ? kTinyRadius : std::abs(r1), rb = r2 == 0 ? kTinyRadius : std::abs(r2);
  const float top = float(h / 2.0), bottom = float(-h / 2.0);
  for (int i = 0; i < n; ++i) {
    // Vertex i lies at angle i / n of a full turn; for n = 24 that is a step of 15 degrees.
    const double th = double(i) / double(n) * kTwoPi;
    const float c = float(std::cos(th)), s = float(std::sin(th));
    mb.AddVertex(rt * c, top, rt * s);
    mb.AddVertex(rb * c, bottom, rb * s);
  }
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    addFaceV(mb, {2 * i + 1, 2 * i, 2 * j, 2 * j + 1});
  }
  // Caps are added only for positive radii. The top ring is listed backwards, opposite to the
  // bottom, so the two caps face away from each other.
  if (r1 > 0) {
    std::vector<int32_t> cap;
    for (int i = n - 1; i >= 0; --i) cap.push_back(2 * i);
    addFaceV(mb, cap);
  }
  if (r2 > 0) {
    std::vector<int32_t> cap;
    for (int i = 0; i < n; ++i) cap.push_back(2 * i + 1);
    addFaceV(mb, cap);
  }
  mb.GenerateNormals(0, 0);
}

}  // namespace hx::cg
